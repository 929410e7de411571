#!/usr/bin/env python3
"""Writes docs/NAMES.md: every name the program's headers declare (routines,
records and their fields, flags, program-wide state and constants, types),
with its header and what its comment says first, grouped by folder.

    tools/gen_names.py            write docs/NAMES.md again
    tools/gen_names.py --check    fail, saying how to write it again, when
                                  docs/NAMES.md is not what the headers give
    --root DIR                    the same for the source tree at DIR (by
                                  default the one this script is in)

Every header of the program folders (FOLDERS) is indexed, those in their
sub-folders included. The headers of the tests, the benchmarks and the
tools (NOT_INDEXED) serve those programs alone and are left out. A header
anywhere else in the tree (a folder this script does not know) is an error
in both modes: the index would silently miss it. Build trees (folders
holding a CMakeCache.txt) and hidden folders are not looked into.

The headers are read as this code base writes them: the // lines right above
a declaration, or else the remark at the end of its line, are its comment,
and the index gives the comment's first sentence; a routine declared after
another of its name without a comment of its own (an overload, the body of
a template declared above) shares that one's comment, and overloads that
share a comment are one entry. Names in anonymous
namespaces and in the private parts of classes are left out; constructors,
destructors and operators are not names of their own. Only the standard
library of Python 3 is needed.
"""

import argparse
import difflib
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join("docs", "NAMES.md")
# The folders in an order the layers build on each other (docs/DEVELOPING.md):
# each after those it reads.
FOLDERS = ["kitbase", "kit", "lib", "guilib", "sounding", "forward", "inversion", "resources", "graphics", "dialogs", "exchange", "app",
           "converter"]
# The trees whose headers are not the program's, and what they hold.
NOT_INDEXED = {
    "tests": "the test programs' fixtures, references and shared support",
    "bench": "the benchmarks' fixtures",
    "tools": "the helpers of the table and reference generators",
}
HEADER_ENDINGS = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".tcc")
REGENERATE = "tools/gen_names.py"

KEYWORDS = {
    "alignas", "alignof", "decltype", "noexcept", "sizeof", "static_assert", "return", "if", "while",
    "for", "switch", "void", "const", "constexpr", "inline", "static", "extern", "explicit", "virtual",
    "override", "final", "typename", "template", "operator", "thread_local", "mutable", "friend",
    "unsigned", "signed", "int", "char", "bool", "float", "double", "long", "short", "auto",
}


class Name:
    def __init__(self, name, kind, comment, owner=None, space=""):
        self.name = name
        self.kind = kind
        self.comment = comment
        self.owner = owner
        self.space = space  # the namespace within the folder's own (qv, kit), e.g. "test::"


def first_line(lines):
    """What a comment says first: its first sentence, past section rules
    (// ---- x ----). A sentence runs over the comment's lines until a full
    stop or the end of the paragraph."""
    words = []
    for line in lines:
        text = line.strip()
        if re.match(r"[-=]{3,}", text):
            continue
        if not text:
            if words:
                break
            continue
        words.append(text)
        m = re.search(r"\.(\s|$)", text)
        if m:
            break
    sentence = " ".join(words)
    m = re.search(r"\.(\s|$)", sentence)
    return sentence[:m.start() + 1] if m else sentence


def strip_templates(text):
    """Drops a leading template <...> clause."""
    text = text.strip()
    while text.startswith("template") and "<" in text:
        depth = 0
        for j in range(text.index("<"), len(text)):
            if text[j] == "<":
                depth += 1
            elif text[j] == ">":
                depth -= 1
                if depth == 0:
                    break
        text = text[j + 1:].strip()
    return text


def split_top(text):
    """Splits at commas outside brackets of every kind."""
    parts, depth, cur = [], 0, ""
    for c in text:
        if c in "([{<":
            depth += 1
        elif c in ")]}>":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(cur)
            cur = ""
        else:
            cur += c
    parts.append(cur)
    return parts


def declarator_name(text):
    """The name a variable, field or flag declarator declares."""
    text = re.split(r"=|\{", text, maxsplit=1)[0]
    depth = 0
    for i, c in enumerate(text):  # an initialiser in parentheses
        depth += {"<": 1, ">": -1}.get(c, 0)
        if c == "(" and depth == 0 and text[:i].strip():
            text = text[:i]
            break
    text = re.sub(r"\[.*$", "", text)
    text = re.sub(r":\s*\d+\s*$", "", text)  # a bit field's width
    m = re.search(r"([A-Za-z_]\w*)\s*$", text)
    return m.group(1) if m and m.group(1) not in KEYWORDS else None


def function_name(text):
    """The routine a declaration names, or None when it is no routine (an
    object initialised in parentheses, fstr<20> NAME("..."), is none)."""
    depth = 0
    for i, c in enumerate(text):
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            if re.search(r"\boperator\b", text[:i]):
                return None
            if re.match(r"\s*(?:[\"'.\d]|[-+]\s*[.\d]|(?:true|false|nullptr)\b)", text[i + 1:]):
                return None
            m = re.search(r"(~?[A-Za-z_]\w*)\s*$", text[:i])
            return m.group(1) if m and m.group(1) not in KEYWORDS else None
    return None


class Scope:
    def __init__(self, kind, name="", public=True, function=False):
        self.kind = kind          # namespace, record, enum or body
        self.name = name
        self.public = public
        self.function = function  # a body: a routine's (else an initializer's)


def drop_constraints(text):
    """Removes the requires-clauses of templates, which declare nothing."""
    out, i = "", 0
    for m in re.finditer(r"\brequires\b", text):
        if m.start() < i:
            continue
        out += text[i:m.start()]
        j = m.end()
        rest = text[j:]
        if re.match(r"\s*requires\b", rest) or re.match(r"\s*\(", rest):
            # requires requires(...) { ... }, or requires (...)
            j = text.index("(", j)
            for close in (")", "}"):
                depth = 0
                while j < len(text):
                    if text[j] in "({":
                        depth += 1
                    elif text[j] in ")}":
                        depth -= 1
                        if depth == 0:
                            j += 1
                            break
                    j += 1
                if close == ")" and not re.match(r"\s*\{", text[j:]):
                    break
                j = text.index("{", j) if close == ")" else j
        else:
            end = text.find("\n", j)
            j = len(text) if end < 0 else end
        i = j
    return out + text[i:]


def is_routine_body(head):
    """Whether a brace after HEAD opens a routine's body (not an initializer)."""
    return bool(re.search(r"\)\s*(?:const\b|noexcept\b|override\b|final\b|&+|->[^{=]*|\s)*$", head)) and \
        not head.rstrip().endswith("=")


class Header:
    """The names one header declares, in the order it declares them."""

    def __init__(self, text):
        text = drop_constraints(text)
        self.text = text
        self.names = []
        self.comment = []
        self.scopes = [Scope("namespace")]
        self.stmt = ""             # code of the statement being read
        self.lead = []             # the comment right above it
        self.pending = []          # comment lines read since the last code
        self.done = False          # the statement has given its names
        for line in text.split("\n"):
            s = line.strip()
            if s.startswith("//"):
                self.comment.append(s[2:].strip())
            elif self.comment or s:
                break
        self.parse()

    # ---- what is declared where

    def visible(self):
        return all(s.public for s in self.scopes)

    def owner(self):
        for s in reversed(self.scopes):
            if s.kind in ("record", "enum"):
                return s.name
        return None

    def trailing(self, pos):
        """The // comment on the rest of the line from POS."""
        end = self.text.find("\n", pos)
        m = re.match(r"[ \t]*//(.*)", self.text[pos:end if end >= 0 else len(self.text)])
        return [m.group(1)] if m else []

    def comment_for(self, pos):
        """The comment of the declaration ending at POS: the one right above
        it, else the one at the end of its line."""
        return first_line(self.lead or self.trailing(pos))

    def emit(self, name, kind, comment):
        if not name or not self.visible():
            return
        parts = [p for s in self.scopes if s.kind == "namespace" for p in s.name.split("::") if p]
        space = "".join(p + "::" for p in parts if p not in ("qv", "kit"))
        n = Name(name, kind, comment, self.owner(), space)
        # A routine without a comment of its own, declared after another of
        # its name in the header (an overload, or the body of a template
        # declared above), shares that one's comment; overloads that share a
        # comment are one entry.
        if not comment and kind == "routine":
            for o in reversed(self.names):
                if (o.name, o.kind, o.owner, o.space) == (n.name, n.kind, n.owner, n.space):
                    n.comment = o.comment
                    break
        if not any(vars(o) == vars(n) for o in self.names):
            self.names.append(n)

    def declaration(self, pos):
        """Names the statement read so far declares; POS is just past its end."""
        code = strip_templates(" ".join(self.stmt.split()))
        if not code or self.done:
            return
        self.done = True
        scope = self.scopes[-1].kind
        if scope == "enum":
            for part in split_top(code):
                self.emit(declarator_name(part), "flag", first_line(self.lead or self.trailing(pos)))
            return
        if re.match(r"(static_assert|friend|namespace|using\s+namespace)\b", code):
            return
        m = re.match(r"using\s+(\w+)\s*=", code) or re.match(r"typedef\b.*?(\w+)\s*$", code)
        if m:
            self.emit(m.group(1), "type", self.comment_for(pos))
            return
        if re.match(r"(using|enum|struct|class|union)\b", code):
            return  # a using-declaration, or a record declared here and defined elsewhere
        held = "field" if self.owner() else "constant" if re.search(r"\b(constexpr|const)\b", code.split("=")[0]) \
            and "thread_local" not in code else "state"
        pointer = re.search(r"\(\s*\*\s*(\w+)\s*\)\s*\(", code)
        if pointer:
            self.emit(pointer.group(1), held, self.comment_for(pos))
            return
        fn = function_name(code)
        if fn:
            comment = self.comment_for(pos)
            rec = self.owner()
            if not fn.startswith("~") and fn != rec:
                self.emit(fn, "routine", comment)
            return
        comment = self.comment_for(pos)
        for part in split_top(code):
            self.emit(declarator_name(part), held, comment)

    def end_statement(self):
        self.stmt = ""
        self.lead = []
        self.done = False

    # ---- reading

    def parse(self):
        text, n, i = self.text, len(self.text), 0
        skip = 0  # depth inside a body that declares nothing
        while i < n:
            c = text[i]
            if text.startswith("//", i):
                end = text.find("\n", i)
                end = n if end < 0 else end
                own_line = not text[text.rfind("\n", 0, i) + 1:i].strip()
                if skip == 0 and own_line and not self.stmt.strip():
                    self.pending.append(text[i + 2:end])
                i = end
                continue
            if text.startswith("/*", i):
                end = text.find("*/", i + 2)
                i = n if end < 0 else end + 2
                continue
            if c == "\n":
                end = text.find("\n", i + 1)
                if not text[i + 1:end if end >= 0 else n].strip() and not self.stmt.strip():
                    self.pending = []
                self.stmt += " " if self.stmt.strip() else ""
                i += 1
                continue
            if c == "#" and not self.stmt.strip():
                end = text.find("\n", i)
                while end > 0 and text[end - 1] == "\\":
                    end = text.find("\n", end + 1)
                i = n if end < 0 else end
                self.pending = []
                continue
            if c in "\"'":
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                if skip == 0:
                    self.stmt += c + c  # what a literal says declares nothing
                i = j + 1
                continue
            if skip:
                if c == "{":
                    skip += 1
                elif c == "}":
                    skip -= 1
                    if skip == 0:
                        body = self.scopes.pop()
                        if body.function:  # a routine's body ends its statement
                            self.end_statement()
                i += 1
                continue
            if not self.stmt.strip() and not c.isspace():
                self.lead = self.pending
                self.pending = []
            if c == "{":
                self.open_brace(i)
                skip = 1 if self.scopes[-1].kind == "body" else 0
            elif c == "}":
                if self.scopes[-1].kind == "enum":
                    self.declaration(i)
                self.scopes.pop()
                self.end_statement()
                self.pending = []
            elif c == ";":
                self.declaration(i + 1)
                self.end_statement()
            elif c == "," and self.scopes[-1].kind == "enum":
                self.declaration(i + 1)
                self.end_statement()
            elif c == ":" and self.scopes[-1].kind == "record" and \
                    self.stmt.strip() in ("public", "private", "protected") and not text.startswith("::", i):
                self.scopes[-1].public = self.stmt.strip() == "public"
                self.end_statement()
            else:
                self.stmt += c
            i += 1

    def open_brace(self, pos):
        head = strip_templates(" ".join(self.stmt.split()))
        ns = re.match(r"(?:inline\s+)?namespace\s*([\w:]*)\s*$", head)
        rec = re.match(r"(struct|class|union)\s+(?:alignas\([^)]*\)\s*)?(\w+)\s*(?:final\s*)?(?::[^(]*)?$", head)
        enum = re.match(r"enum\s+(?:class\s+|struct\s+)?(\w+)\s*(?::[\w\s:]*)?$", head)
        if ns:
            self.scopes.append(Scope("namespace", ns.group(1), ns.group(1) != ""))
        elif re.match(r'extern\s+"C"', head):
            self.scopes.append(Scope("namespace"))
        elif enum or rec:
            name = (enum or rec).group(1 if enum else 2)
            self.emit(name, "record", self.comment_for(pos))
            self.scopes.append(Scope("enum" if enum else "record", name, not rec or rec.group(1) != "class"))
        else:
            # A routine's body, or the braces of an initializer, which go on
            # to the semicolon.
            function = is_routine_body(head)
            self.declaration(pos + 1)
            self.scopes.append(Scope("body", function=function))
            return
        self.end_statement()


def header_files(folder):
    """The headers under FOLDER (relative to the tree), its own before those
    of its sub-folders."""
    found = []
    for path, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs[:] = [d for d in dirs if not d.startswith(".") and
                   not os.path.exists(os.path.join(path, d, "CMakeCache.txt"))]
        rel = os.path.relpath(path, ROOT).replace(os.sep, "/")
        found += [(rel, f) for f in files if f.endswith(HEADER_ENDINGS)]
    return ["%s/%s" % p for p in sorted(found)]


def unknown_headers():
    """Headers in no folder of FOLDERS or NOT_INDEXED."""
    known = set(FOLDERS) | set(NOT_INDEXED)
    top = sorted(d for d in os.listdir(ROOT) if d not in known and not d.startswith(".") and
                 not os.path.exists(os.path.join(ROOT, d, "CMakeCache.txt")))
    return [h for d in top for h in ([d] if d.endswith(HEADER_ENDINGS) and os.path.isfile(os.path.join(ROOT, d))
                                     else header_files(d) if os.path.isdir(os.path.join(ROOT, d)) else [])]


def cell(text):
    return text.replace("|", "\\|").replace("<", "&lt;")


def render():
    out = []
    out.append("# Names")
    out.append("")
    out.append("Every name the headers of QVSN and Orrindel declare: routines, records and")
    out.append("their fields, flags, program-wide state and constants, and types, each with")
    out.append("the first sentence of its comment, by folder and header. Written from the")
    out.append("headers by `%s`; do not edit it by hand (the `names` test fails" % REGENERATE)
    out.append("when it is out of date, and on a header in a folder it does not know).")
    out.append("Every header of the program folders is here, their sub-folders' included;")
    trees = ["`%s/` (%s)" % kv for kv in NOT_INDEXED.items()]
    out.append("the headers of %s are not. How the folders fit together:" %
               (", ".join(trees[:-1]) + " and " + trees[-1] if len(trees) > 1 else trees[0]))
    out.append("[DEVELOPING.md](DEVELOPING.md).")
    out.append("")
    for folder in FOLDERS:
        headers = header_files(folder)
        if not headers:
            continue
        out.append("## %s/" % folder)
        out.append("")
        for rel in headers:
            with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
                p = Header(f.read())
            out.append("### %s" % rel)
            out.append("")
            if p.comment:
                out.append(cell(first_line(p.comment)))
                out.append("")
            if not p.names:
                continue
            out.append("| name | kind | what it is |")
            out.append("|---|---|---|")
            for nm in p.names:
                kind = nm.kind
                shown = nm.space + nm.name
                if nm.owner:
                    kind = "%s of `%s`" % (nm.kind, nm.space + nm.owner)
                    if nm.kind != "flag":
                        shown = "%s%s.%s" % (nm.space, nm.owner, nm.name)
                out.append("| `%s` | %s | %s |" % (shown, kind, cell(nm.comment)))
            out.append("")
    return "\n".join(out).rstrip("\n") + "\n"


# A comment that only marks work left to do: it describes nothing.
PLACEHOLDER = re.compile(r"^\W*(TODO|FIXME|XXX|TBD)\b")
# The kinds of name a row must describe: a routine (free or a record's own),
# a record, program-wide state or a type says nothing to the reader who looks
# it up without a comment of its own (one above it, or at the end of its
# line). Fields, flags and constants often read well by their record's or
# their block's comment.
MUST_SAY = ("routine", "record", "state", "type")


def undescribed(text):
    """What the index fails to describe: every row of a kind in MUST_SAY
    without a comment, and every row or header whose comment is no more
    than a placeholder ("TODO"), each as a line that names its header."""
    found, header = [], None
    for line in text.splitlines():
        if line.startswith("### "):
            header = line[4:]
            continue
        m = re.match(r"\| `([^`]*)` \| (\w+)(?: of `[^`]*`)? \| (.*) \|$", line)
        if m:
            name, kind, said = m.groups()
            if not said and kind in MUST_SAY:
                found.append("%s: %s: no comment to describe it in %s" % (header, name, OUT))
            elif PLACEHOLDER.match(said):
                found.append("%s: %s: its comment (\"%s\") describes nothing" % (header, name, said))
        elif header and line and not line.startswith("|") and PLACEHOLDER.match(line):
            found.append("%s: the header's comment (\"%s\") describes nothing" % (header, line))
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--check", action="store_true", help="compare with docs/NAMES.md instead of writing it")
    ap.add_argument("--root", help="the source tree (by default the one this script is in)")
    args = ap.parse_args()
    if args.root:
        global ROOT
        ROOT = os.path.abspath(args.root)
    stray = unknown_headers()
    if stray:
        sys.stderr.write("".join("%s: a header outside the folders %s knows\n" % (h, REGENERATE) for h in stray))
        sys.stderr.write("%s is left as it is: add the folder to FOLDERS in %s (the program's headers, indexed)\n"
                         "or to NOT_INDEXED (headers of the tests, benchmarks or tools)\n" % (OUT, REGENERATE))
        return 1
    text = render()
    unsaid = undescribed(text)
    if unsaid:
        sys.stderr.write("".join("%s\n" % n for n in unsaid))
        sys.stderr.write("give each a comment in its header that says what it is for, then run %s\n" % REGENERATE)
        return 1
    path = os.path.join(ROOT, OUT)
    if args.check:
        try:
            with open(path, encoding="utf-8") as f:
                old = f.read()
        except OSError:
            old = None
        if old != text:
            diff = list(difflib.unified_diff((old or "").splitlines(), text.splitlines(), OUT, "the headers",
                                             n=0, lineterm=""))
            sys.stderr.write("\n".join(diff[:40]) + ("\n..." if len(diff) > 40 else "") + "\n")
            sys.stderr.write("%s is out of date with the headers; write it again with:\n    %s\n" % (OUT, REGENERATE))
            return 1
        return 0
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
