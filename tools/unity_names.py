#!/usr/bin/env python3
"""Names that two files compiled in one unity batch both define.

A test program's files, and kit/'s, are compiled a few at a time as one
file (tests/CMakeLists.txt, the top CMakeLists.txt). What one file keeps to itself (its
anonymous namespace, a static function or variable, a constant at namespace
scope) then shares a scope with the other files of its batch: the same name
defined twice fails the compile at best, and at worst a call takes the other
file's overload without a word. This script reads the batches CMake wrote
into a build tree and fails, naming both files and the line of each, when
two files of one batch define the same name at namespace scope (a function,
variable, constant, type, alias, enumerator, matcher or macro), whatever
namespace holds each: a batch has one anonymous namespace, and a file's
using-directive reaches every file after it. Two files may declare the same
routine defined elsewhere, give one alias twice, and define what a header
both include declares; a helper of a file's own is named apart even from
what a header declares in another namespace, which a using-directive of
another file of the batch may bring in.

    tools/unity_names.py BUILD_DIR              the batches of a configured build tree
    tools/unity_names.py --together FILE...     the files taken as one batch (say,
                                                every file of a program)

It reads the code itself, not the compiler's view of it: a name defined
through a macro of the file's own is not seen, nor one whose declaration
the parser cannot take apart; what it reports is there.
"""

import argparse
import glob
import os
import re
import sys

# Macros of GoogleTest and GoogleMock at namespace scope: the tests'
# (their names are unique through the link), and those that define a
# function named by their first argument.
TEST_MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "TYPED_TEST_SUITE",
               "TYPED_TEST_SUITE_P", "REGISTER_TYPED_TEST_SUITE_P", "INSTANTIATE_TEST_SUITE_P",
               "INSTANTIATE_TYPED_TEST_SUITE_P", "GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST",
               "FRIEND_TEST"}
NAMING_MACRO = re.compile(r"^(MATCHER|ACTION)(_P\d*)?$")
# Words that qualify a declaration but are not its name.
KEYWORDS = {"static", "inline", "constexpr", "consteval", "constinit", "const", "volatile", "extern",
            "thread_local", "mutable", "virtual", "explicit", "friend", "typename", "template",
            "unsigned", "signed", "long", "short", "int", "char", "bool", "float", "double", "void",
            "auto", "decltype", "noexcept", "override", "final", "struct", "class", "union", "enum",
            "operator", "return", "sizeof", "alignas", "nullptr", "true", "false", "this", "new",
            "delete", "typedef", "using", "namespace", "register", "requires", "concept"}

TOKEN = re.compile(r"[A-Za-z_]\w*|\d[\w.']*|::|->|\.\.\.|[^\s\w]")


def strip_code(text):
    """The text with comments, string and character literals blanked (their
    newlines kept, so lines still count), and the preprocessor lines taken
    out; returns it and the macros #defined and #undef'd, with their lines."""
    out = []
    defines, undefs = [], set()
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#" or (line_start and c in " \t" and text[i:].lstrip(" \t").startswith("#")):
            j = i
            while True:
                e = text.find("\n", j)
                if e < 0:
                    e = n
                if e > 0 and text[e - 1] == "\\" and e < n:
                    j = e + 1
                    continue
                break
            directive = text[i:e]
            m = re.match(r"\s*#\s*define\s+([A-Za-z_]\w*)", directive)
            if m:
                defines.append((m.group(1), text.count("\n", 0, i) + 1))
            m = re.match(r"\s*#\s*undef\s+([A-Za-z_]\w*)", directive)
            if m:
                undefs.add(m.group(1))
            out.append("\n" * directive.count("\n"))
            i = e
            continue
        line_start = False
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
        elif text.startswith("//", i):
            e = text.find("\n", i)
            i = n if e < 0 else e
        elif text.startswith("/*", i):
            e = text.find("*/", i + 2)
            e = n if e < 0 else e + 2
            out.append("\n" * text.count("\n", i, e) + " ")
            i = e
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            close = ")" + m.group(1) + '"'
            e = text.find(close, i + m.end())
            e = n if e < 0 else e + len(close)
            out.append('""' + "\n" * text.count("\n", i, e))
            i = e
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)  # a digit separator: 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out), defines, undefs


def tokens(code):
    line = 1
    pos = 0
    for m in TOKEN.finditer(code):
        line += code.count("\n", pos, m.start())
        pos = m.start()
        yield m.group(0), line


def skip_balanced(toks, i, open_, close):
    """The index after the group that opens at toks[i]."""
    depth = 0
    while i < len(toks):
        t = toks[i][0]
        if t == open_:
            depth += 1
        elif t == close:
            depth -= 1
            if depth == 0:
                return i + 1
        i += 1
    return i


def is_name(t):
    return (t[0].isalpha() or t[0] == "_") and t not in KEYWORDS


def declared(stmt):
    """What a namespace-scope statement (its tokens, up to its ';' or body)
    declares: [(name, line, kind)], kind 'type', 'function', 'variable',
    'alias' or 'declaration' (a function declared, not defined)."""
    words = [t for t, _ in stmt]
    if not words:
        return []
    # template <...> heads
    k = 0
    while k < len(words) and words[k] == "template" and k + 1 < len(words) and words[k + 1] == "<":
        depth = 0
        while k < len(words):
            if words[k] == "<":
                depth += 1
            elif words[k] == ">":
                depth -= 1
                if depth == 0:
                    break
            k += 1
        k += 1
    stmt, words = stmt[k:], words[k:]
    if not words or words[0] in ("static_assert", "namespace", "friend", "extern"):
        return []
    if words[0] == "using":
        if len(words) > 2 and words[2] == "=" and is_name(words[1]):
            return [(words[1], stmt[1][1], "alias:" + " ".join(words[3:]))]
        return []
    if words[0] == "typedef":
        names = [(t, ln) for t, ln in stmt if is_name(t)]
        return [(names[-1][0], names[-1][1], "alias:" + " ".join(words[1:]))] if names else []
    for kw in ("struct", "class", "union", "enum"):
        if kw in words:
            at = words.index(kw)
            if at + 1 < len(words) and words[at + 1] in ("class", "struct"):
                at += 1
            # attributes: struct [[nodiscard]] Name
            j = at + 1
            while j < len(words) and words[j] == "[":
                j = skip_balanced(stmt, j, "[", "]")
            if j < len(words) and is_name(words[j]) and "(" not in words[:at]:
                return [(words[j], stmt[j][1], "type")]
    # The name is the last word before the first '(' , '=' , '[' or '{'
    # outside angle brackets.
    depth = 0
    for j, w in enumerate(words):
        if w == "<":
            depth += 1
        elif w == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and w in ("(", "=", "[", "{", ";", ","):
            if j == 0 or not is_name(words[j - 1]):
                return []
            if j >= 2 and words[j - 2] in ("::", "operator", "~"):
                return []
            kind = "function" if w == "(" else "variable"
            return [(words[j - 1], stmt[j - 1][1], kind)]
    if is_name(words[-1]) and len(words) >= 2:
        return [(words[-1], stmt[-1][1], "variable")]
    return []


def enumerators(toks, start, end):
    """The enumerators of an unscoped enum's body toks[start:end]."""
    found = []
    expect = True
    depth = 0
    for t, ln in toks[start + 1:end - 1]:
        if t in "([{":
            depth += 1
        elif t in ")]}":
            depth -= 1
        elif depth == 0 and t == ",":
            expect = True
        elif expect and depth == 0 and is_name(t):
            found.append((t, ln, "variable"))
            expect = False
        elif depth == 0:
            expect = False
    return found


class Name:
    def __init__(self, name, path, line, kind, internal):
        self.name, self.path, self.line, self.kind, self.internal = name, path, line, kind, internal
        self.via = None  # for a header's name, the file of the batch that includes the header

    def owner(self):
        """The file of the batch the name comes with."""
        return self.via or self.path

    def defines(self):
        return self.kind != "declaration"


def file_names(path):
    """Every name the file declares at namespace scope."""
    with open(path, encoding="utf-8", errors="replace") as f:
        code, defines, undefs = strip_code(f.read())
    toks = list(tokens(code))
    names = [Name(m, path, ln, "macro", True) for m, ln in defines if m not in undefs]
    # scope: a stack of 'anonymous' or 'named' namespaces
    scope = []
    stmt = []
    i = 0
    while i < len(toks):
        t, ln = toks[i]
        if t == "}":
            if scope:
                scope.pop()
            stmt = []
            i += 1
            continue
        if t == ";":
            for nm, nl, kind in declared(stmt):
                if kind == "function":
                    kind = "declaration"
                names.append(Name(nm, path, nl, kind, internal(scope, stmt, kind)))
            stmt = []
            i += 1
            continue
        if t == "(" and stmt and len(stmt) == 1 and (stmt[0][0] in TEST_MACROS or NAMING_MACRO.match(stmt[0][0])):
            macro = stmt[0][0]
            after = skip_balanced(toks, i, "(", ")")
            if NAMING_MACRO.match(macro) and i + 1 < len(toks) and is_name(toks[i + 1][0]):
                names.append(Name(toks[i + 1][0], path, toks[i + 1][1], "function", True))
            if after < len(toks) and toks[after][0] == "{":
                after = skip_balanced(toks, after, "{", "}")
            stmt = []
            i = after
            continue
        if t == "{":
            words = [w for w, _ in stmt]
            if words[:1] == ["namespace"] and (len(words) == 1 or words[-1] != "="):
                scope.append("anonymous" if len(words) == 1 else "named")
                stmt = []
                i += 1
                continue
            if words[:1] == ["extern"] and len(words) <= 2:  # extern "C" {
                scope.append("named")
                stmt = []
                i += 1
                continue
            end = skip_balanced(toks, i, "{", "}")
            found = declared(stmt)
            for nm, nl, kind in found:
                names.append(Name(nm, path, nl, kind, internal(scope, stmt, kind)))
            if "enum" in words and not ("class" in words or "struct" in words):
                for nm, nl, kind in enumerators(toks, i, end):
                    names.append(Name(nm, path, nl, kind, internal(scope, stmt, "type")))
            kinds = {k for _, _, k in found}
            if "variable" in kinds:
                # an initializer: the statement ends at its ';'
                while end < len(toks) and toks[end][0] != ";":
                    end += 1
                end += 1
                stmt = []
            elif "type" in kinds:
                stmt = [("}", ln)]  # a variable after the body is not looked for
            else:
                stmt = []  # a function's body ends its definition
            i = end
            continue
        stmt.append((t, ln))
        i += 1
    return names


def internal(scope, stmt, kind):
    """Whether a name is the file's own: in an anonymous namespace, static,
    or a constant object at namespace scope."""
    if "anonymous" in scope:
        return True
    words = [t for t, _ in stmt]
    head = words[:words.index("(")] if "(" in words else words
    if "static" in head:
        return True
    return kind == "variable" and ("constexpr" in head or "const" in head) and not (
        "extern" in head or "inline" in head)


def included(path, root, found=None):
    """The tests' headers a file includes, those they include in turn
    included, found from the file's folder or the source tree's root."""
    found = [] if found is None else found
    with open(path, encoding="utf-8", errors="replace") as f:
        includes = re.findall(r'^\s*#\s*include\s+"([^"]+)"', f.read(), re.M)
    for inc in includes:
        for base in (os.path.dirname(path), root):
            header = os.path.normpath(os.path.join(base, inc))
            if os.path.isfile(header):
                if header not in found and _test_header(header, root):
                    found.append(header)
                    included(header, root, found)
                break
    return found


def _test_header(header, root):
    """The tests' own headers count; the program's declare its names in its
    namespaces (qv, kit), where a test's helper of the same name makes a
    call ambiguous at worst, which the compile reports."""
    return os.path.relpath(header, root).split(os.sep)[0] == "tests"


def source_root(path):
    """The folder that holds tests/ above a test file (includes are written
    from there)."""
    d = os.path.dirname(os.path.abspath(path))
    while d != os.path.dirname(d):
        if os.path.basename(d) == "tests":
            return os.path.dirname(d)
        d = os.path.dirname(d)
    return os.path.dirname(os.path.abspath(path))


def clashes(files):
    """Pairs of names of different files of one batch that collide: two the
    files define, or one a file defines and one a header another file
    includes declares (the batch has the header from that file on)."""
    by_name = {}
    seen = {}
    for path in files:
        headers = included(path, source_root(path))
        seen[path] = set()
        for header in headers:
            for nm in file_names(header):
                nm.via = path
                seen[path].add(nm.name)
                by_name.setdefault(nm.name, []).append(nm)
        for nm in file_names(path):
            by_name.setdefault(nm.name, []).append(nm)
    found = []
    for name, defs in sorted(by_name.items()):
        for a_i, a in enumerate(defs):
            for b in defs[a_i + 1:]:
                if a.owner() == b.owner() or (a.via and b.via):
                    continue
                if a.kind.startswith("alias:") and a.kind == b.kind:
                    continue  # the same alias twice is allowed
                own_a, own_b = a.internal and not a.via, b.internal and not b.via
                if name in seen[a.owner()] and name in seen[b.owner()] and not (own_a or own_b):
                    continue  # the same routine or type, which both see through a header
                if own_a or own_b or (a.defines() and b.defines()):
                    found.append((a, b) if b.via else (b, a) if a.via else (a, b))
    # one report per pair of files and name
    reported, unique = set(), []
    for a, b in found:
        key = (a.name, a.path, b.path)
        if key not in reported:
            reported.add(key)
            unique.append((a, b))
    return unique


def batches(build_dir):
    """The unity batches CMake wrote into a build tree: {batch file: [sources]}.
    A batch that names a source no longer there is one an earlier
    configuration left behind when its files moved (CMake does not remove
    it), which no build compiles: it is left out."""
    found = {}
    pattern = os.path.join(build_dir, "**", "Unity", "unity_*.cxx")
    for batch in sorted(glob.glob(pattern, recursive=True)):
        with open(batch, encoding="utf-8") as f:
            sources = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        if all(os.path.isfile(s) for s in sources):
            found[batch] = sources
    return found


def describe(a, b, root):
    def where(n):
        at = "%s:%d" % (os.path.relpath(n.path, root), n.line)
        return at + (" (included by %s)" % os.path.relpath(n.via, root) if n.via else "")
    return "'%s' is defined in %s and in %s" % (a.name, where(a), where(b))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("build_dir", nargs="?")
    ap.add_argument("--together", nargs="+", metavar="FILE")
    ap.add_argument("--root", default=os.getcwd(), help="paths are reported relative to this folder")
    args = ap.parse_args()

    if args.together:
        found = clashes(args.together)
        for a, b in found:
            print(describe(a, b, args.root))
        return 1 if found else 0

    if not args.build_dir:
        ap.error("give a build tree or --together")
    found_batches = batches(args.build_dir)
    if not found_batches:
        print("no unity batches under %s: configure it first" % args.build_dir)
        return 1
    failed = 0
    for batch, sources in found_batches.items():
        for a, b in clashes(sources):
            target = os.path.basename(os.path.dirname(os.path.dirname(batch)))
            print("%s, batch %s: %s" % (target.replace(".dir", ""), os.path.basename(batch), describe(a, b, args.root)))
            failed += 1
    if failed:
        print("Two files compiled as one must not define the same name: give one of them another name, "
              "or list the file in QV_UNITY_ALONE (tests/CMakeLists.txt) to compile it alone.")
        return 1
    print("%d batches, no name defined twice in one" % len(found_batches))
    return 0


if __name__ == "__main__":
    sys.exit(main())
