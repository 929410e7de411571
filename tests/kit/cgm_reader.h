// A reader of binary Computer Graphics Metafiles as the standard's binary
// encoding defines them (ISO/IEC 8632-3), for version 1 metafiles with the
// default precisions: 16-bit integers, indexes and VDC, 32-bit fixed-point
// reals, 8-bit direct colour. It takes the file apart element by element and
// reports every way in which it breaks the encoding or the metafile's
// structure; a file it accepts is one a CGM reader can read.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace cgm {

struct Element {
    int cls = 0, id = 0;
    std::string data;  // the parameter bytes, padding removed
};

// What the reader found: the elements, the texts of the TEXT elements, and
// the faults (empty when the file is sound).
struct Metafile {
    std::vector<Element> elements;
    std::vector<std::string> texts;
    std::vector<std::string> faults;
    int version = 0;
    int count(int cls, int id) const {
        int n = 0;
        for (const Element& e : elements) n += e.cls == cls && e.id == id;
        return n;
    }
};

// The elements of the version 1 set, by class: the highest id of each
// (class 0: the delimiters up to END PICTURE; 1: descriptors up to
// CHARACTER CODING ANNOUNCER; 2: picture descriptors up to BACKGROUND
// COLOUR; 3: control up to CLIP INDICATOR; 4: primitives up to ELLIPTICAL
// ARC CLOSE; 5: attributes up to ASPECT SOURCE FLAGS; 6 ESCAPE; 7 MESSAGE and
// APPLICATION DATA).
inline bool in_version1(int cls, int id) {
    static const int last[8] = {5, 15, 7, 6, 19, 35, 1, 2};
    if (cls < 0 || cls > 7) return false;
    return id >= (cls == 0 ? 0 : 1) && id <= last[cls];
}

inline int i16(const std::string& d, std::size_t at) {
    return int16_t(uint16_t(uint8_t(d[at]) << 8 | uint8_t(d[at + 1])));
}

inline Metafile read(const std::string& b) {
    Metafile m;
    auto fault = [&](const std::string& f) { m.faults.push_back(f); };
    std::size_t i = 0;
    bool ended = false;
    while (i < b.size() && !ended) {
        if (i + 2 > b.size()) {
            fault("an element header runs past the end");
            return m;
        }
        const unsigned h = uint8_t(b[i]) << 8 | uint8_t(b[i + 1]);
        i += 2;
        Element e{int(h >> 12), int(h >> 5 & 0x7F), {}};
        const unsigned len = h & 31;
        if (len == 31) {
            // Long form: partitions of up to 32767 bytes, each after a word
            // with the continuation flag and its length.
            for (bool more = true; more;) {
                if (i + 2 > b.size()) {
                    fault("a partition header runs past the end");
                    return m;
                }
                unsigned l = uint8_t(b[i]) << 8 | uint8_t(b[i + 1]);
                i += 2;
                more = (l & 0x8000) != 0;
                l &= 0x7FFF;
                if (i + l > b.size()) {
                    fault("a partition runs past the end");
                    return m;
                }
                e.data.append(b, i, l);
                i += l;
                if (more && l % 2) {
                    fault("a partition that is continued has an odd length");
                    return m;
                }
            }
        } else {
            if (i + len > b.size()) {
                fault("parameters run past the end");
                return m;
            }
            e.data.assign(b, i, len);
            i += len;
        }
        if (e.data.size() % 2) {
            if (i >= b.size() || b[i] != '\0') fault("odd parameter list without its padding byte");
            ++i;
        }
        if (!in_version1(e.cls, e.id))
            fault("element " + std::to_string(e.cls) + "/" + std::to_string(e.id) + " is not of version 1");
        m.elements.push_back(e);
        ended = e.cls == 0 && e.id == 2;
    }
    if (!ended) fault("no END METAFILE");
    else if (i != b.size()) fault("bytes after END METAFILE");

    // The structure: a metafile descriptor, then pictures, each a picture
    // descriptor and a body.
    enum { Start, Descriptor, Picture, Body, Between, End } where = Start;
    const std::size_t n = m.elements.size();
    for (std::size_t k = 0; k < n; ++k) {
        const Element& e = m.elements[k];
        const std::string name = std::to_string(e.cls) + "/" + std::to_string(e.id);
        const std::size_t len = e.data.size();
        if (e.cls == 0 && e.id == 0) continue;  // no-op
        switch (where) {
        case Start:
            if (!(e.cls == 0 && e.id == 1)) fault("the metafile does not open with BEGIN METAFILE");
            where = Descriptor;
            continue;
        case Descriptor:
            if (e.cls == 1) {
                if (e.id == 1) {
                    if (len != 2) fault("METAFILE VERSION is not one integer");
                    else m.version = i16(e.data, 0);
                }
                continue;
            }
            if (e.cls == 0 && e.id == 3) {
                where = Picture;
                continue;
            }
            fault(name + " inside the metafile descriptor");
            continue;
        case Picture:
            if (e.cls == 2) continue;
            if (e.cls == 0 && e.id == 4) {
                where = Body;
                continue;
            }
            fault(name + " inside a picture descriptor");
            continue;
        case Body:
            if (e.cls == 0 && e.id == 5) {
                where = Between;
                continue;
            }
            if (e.cls == 0) {
                fault(name + " inside a picture body");
                continue;
            }
            break;
        case Between:
            // Further pictures may follow; nothing else.
            if (e.cls == 0 && e.id == 3) where = Picture;
            else if (e.cls == 0 && e.id == 2) where = End;
            else fault(name + " between pictures");
            continue;
        case End: fault(name + " after END METAFILE"); continue;
        }
        // Parameter lengths of the body's elements at the default precisions.
        if (e.cls == 4 && (e.id == 1 || e.id == 7)) {
            const std::size_t least = e.id == 1 ? 8 : 12;
            if (len % 4 || len < least) fault(name + " holds no whole list of points");
        } else if (e.cls == 4 && e.id == 4) {
            if (len < 7 || std::size_t(uint8_t(e.data[6])) != len - 7) {
                fault("TEXT is not a point, a flag and a string");
            } else {
                const int final_flag = i16(e.data, 4);
                if (final_flag != 0 && final_flag != 1) fault("TEXT has a final flag other than 0 or 1");
                m.texts.push_back(e.data.substr(7));
            }
        } else if (e.cls == 5) {
            // Colours are 3 bytes (direct), reals 4, enumerations, indexes
            // and VDC 2.
            static const std::set<int> colours = {4, 14, 23};
            static const std::set<int> reals = {3, 12};
            std::size_t want = 0;
            if (colours.count(e.id)) want = 3;
            else if (reals.count(e.id)) want = 4;
            else if (e.id == 16) want = 8;   // CHARACTER ORIENTATION: four VDC
            else if (e.id == 18) want = 12;  // TEXT ALIGNMENT: two enumerations, two reals
            else if (e.id == 10 || e.id == 15 || e.id == 22) want = 2;
            if (want && len != want) fault(name + " has " + std::to_string(len) + " parameter bytes");
        }
    }
    if (where != End) fault("the metafile does not end after a whole picture");
    if (m.version != 1) fault("METAFILE VERSION is not 1");
    if (m.count(1, 11) != 1) fault("no METAFILE ELEMENT LIST");
    return m;
}

// The faults, one a line, for a failure message.
inline std::string describe(const Metafile& m) {
    std::string s;
    for (const std::string& f : m.faults) s += f + "\n";
    return s;
}

}  // namespace cgm
