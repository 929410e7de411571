// Damaged and hostile sounding files: every one ends in a message or a clean
// read, never in a crash, a hang or a wild allocation, and a failed read leaves
// what the user had untouched.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <span>

#include "kit/kit_test.h"
#include "lib/graph_frame.h"
#include "sounding/qvr_format.h"
#include "sounding/qvrfile.h"
#include "support.h"

using namespace qv;
using namespace qvtest;

namespace {

class QvrHostile : public ::testing::Test {
protected:
    void SetUp() override {
        clear_messages();
        RESET_SAVEDNAME();
        QVRBUILD.reset();
    }
};

// Overwrites 4 bytes at OFFSET within the payload of the first record TAG.
void patch(std::string& b, const std::string& tag, std::size_t offset, const void* v) {
    for (const Rec& r : list_records(b)) {
        if (r.tag == tag) {
            std::memcpy(b.data() + r.offset + 20 + offset, v, 4);
            return;
        }
    }
    ADD_FAILURE() << "no record " << tag;
}
void patch_i(std::string& b, const std::string& tag, std::size_t offset, int32_t v) { patch(b, tag, offset, &v); }
void patch_f(std::string& b, const std::string& tag, std::size_t offset, float v) { patch(b, tag, offset, &v); }
// Sets the length word of the head of the first record TAG.
void patch_len(std::string& b, const std::string& tag, int32_t len) {
    for (const Rec& r : list_records(b))
        if (r.tag == tag) std::memcpy(b.data() + r.offset + 16, &len, 4);
}
// Inserts RECORDS before the head of the first record TAG.
void insert_before(std::string& b, const std::string& tag, const std::string& records) {
    for (const Rec& r : list_records(b))
        if (r.tag == tag) {
            b.insert(r.offset, records);
            return;
        }
}

// Where the head of the first record TAG begins; where its payload begins.
std::size_t head_of(const std::string& b, const std::string& tag) {
    for (const Rec& r : list_records(b))
        if (r.tag == tag) return r.offset;
    ADD_FAILURE() << "no record " << tag;
    return 0;
}
std::size_t payload_of(const std::string& b, const std::string& tag) { return head_of(b, tag) + 20; }
std::size_t end_of(const std::string& b, const std::string& tag) {
    for (const Rec& r : list_records(b))
        if (r.tag == tag) return r.offset + 20 + std::size_t(r.length);
    ADD_FAILURE() << "no record " << tag;
    return 0;
}
// Moves the first record TAG to just before the first record BEFORE.
void move_before(std::string& b, const std::string& tag, const std::string& before) {
    for (const Rec& r : list_records(b))
        if (r.tag == tag) {
            std::string rec = b.substr(r.offset, 20 + std::size_t(r.length));
            b.erase(r.offset, rec.size());
            b.insert(head_of(b, before), rec);
            return;
        }
}
void set_version(std::string& b, const std::string& tag, int32_t v) {
    std::memcpy(b.data() + head_of(b, tag) + 8, &v, 4);
}

std::string at8(std::size_t v) {
    std::string s = std::to_string(v);
    return std::string(8 - s.size(), ' ') + s;
}
// The messages a failed read ends with.
std::string read_error(std::size_t at, const std::string& tag) {
    return "READ ERROR OR END OF FILE AT BYTE " + at8(at) + "\r\nWHILE READING " + qvr::record_name(tag);
}
std::string damaged(std::size_t at, const std::string& tag, const std::string& what) {
    return "DAMAGED FILE AT BYTE " + at8(at) + "\r\nWHILE READING " + qvr::record_name(tag) + "\r\n" + what;
}
// The record in which a file cut at its last byte ends (its head whole).
std::string last_tag(const std::string& b) { return list_records(b).back().tag; }

// What every later routine relies on after a read that succeeded: arrays hold
// what the counts say, indices point among the points, results flagged valid
// are there, and frames can be drawn.
std::string inconsistency(const Plot& p) {
    const SOUNDING& S = p.S;
    const int64_t npts = S.NPTS, ncomp = S.NCOMP, nv = S.LVI ? ncomp + 2 : ncomp;
    auto at_least = [](int64_t have, int64_t need) { return have >= need; };
    if (npts < 0 || ncomp < 1 || S.NCOL < 1 || S.NSWEEP < 0) return "counts";
    if (!at_least(S.TIME->size(), npts * S.NCOL)) return "TIME";
    if (!at_least(S.VOLTS->size(), npts * nv) || !at_least(S.UVOLTS->size(), npts * ncomp)) return "VOLTS";
    if (!at_least(S.LMASK->size(), npts * ncomp) || !at_least(S.LOGDAT->size(), ncomp)) return "LMASK";
    for (const auto* a : {&*S.AMPS, &*S.RAMP, &*S.FREQ, &*S.AREA, &*S.TSHIFT})
        if (!at_least(a->size(), S.NSWEEP)) return "sweep reals";
    for (const auto* a : {&*S.NTURNS, &*S.NSET, &*S.KCALC})
        if (!at_least(a->size(), S.NSWEEP)) return "sweep integers";
    for (integer v : *S.NSET)
        if (v < 0 || v > npts) return "NSET";
    if (S.SHIFTFAC->size() != S.NSHIFT || S.SHIFTNPT->size() != S.NSHIFT) return "shifts";
    for (integer v : *S.SHIFTNPT)
        if (v < 0 || v > npts) return "SHIFTNPT";
    for (const SOUNDING* R : {&p.S, &p.SM}) {
        const MODEL& M = R->M;
        const int64_t npar = M.NPAR;
        if (!at_least(R->SVOLT.size(), npts * ncomp)) return "SVOLT";
        if (npar < 0 || M.NLAYER < 0) return "model counts";
        if (npar > 0 && npar != int64_t(M.NPROP) * M.NLAYER + M.NLAYER - 1) return "NPAR";
        for (const auto* a : {&M.PAR, &M.PARU, &M.PARD})
            if (!at_least(a->size(), npar)) return "model arrays";
        if (!at_least(M.LFIX.size(), npar) || !at_least(M.LMTP.size(), npar)) return "model flags";
        if (R->LRESOLV && !at_least(R->RESOLV.size(), npar * (npar + 1) / 2)) return "RESOLV";
        if (R->LBOUNDS && (R->EQUIVA.extent1() != 2 * npar || R->EQUIVA.extent2() != npar ||
                           !at_least(R->ZNMAX.size(), M.NLAYER) || !at_least(R->ERER.size(), 2 * npar)))
            return "equivalence";
        if (R->NPTS != S.NPTS || !R->VOLTS.shares(S.VOLTS)) return "twin";
    }
    // Stored frames are used only when every panel can be drawn (or was never
    // laid out); otherwise a zero axis length in a first panel has the plots
    // scaled afresh.
    bool rescale = p.DF(1).XLEN == 0 || p.DF(1).YLEN == 0 || p.MF(1).XLEN == 0 || p.MF(1).YLEN == 0;
    for (const GNFRAME2* f : {&p.DF, &p.MF})
        for (integer i = 1; i <= 2; ++i) {
            const GNFRAME& g = (*f)(i);
            const real* r = &g.XORG;
            for (int k = 0; k < 20; ++k)
                if (!std::isfinite(r[k])) return "frame reals";
            bool blank = g.XLEN == 0 && g.YLEN == 0 && g.NDIVX == 0 && g.NDIVY == 0;
            if (!rescale && !blank && !FRAMEUSABLE(g)) return "frame kept that cannot be drawn";
        }
    return "";
}

// Reads BYTES over what the user had: either a clean read that holds together,
// or a message and the user's plot as it was.
void expect_message_or_clean_read(const std::string& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    clear_messages();
    Plot before = user_plot();
    Plot q = user_plot();
    if (read_bytes_into(q, bytes)) {
        EXPECT_EQ(inconsistency(q), "");
        // What was read can be written again.
        clear_messages();
        EXPECT_FALSE(written_bytes(q).empty()) << all_messages();
    } else {
        ASSERT_FALSE(messages().empty());
        EXPECT_TRUE(same_plot(q, before, as_stored));
    }
}

// A file of make_plot's spoiled one way, and the one message that refuses it.
struct Refusal {
    const char* what;
    Kind kind;
    void (*spoil)(std::string&);
    std::string (*message)(const std::string& spoiled);
};

// What the user has when a file is opened over it: a sounding with changes
// not yet saved, belonging to a file of its own, and the name it was saved
// under.
class OpenOverWork : public QvrHostile {
protected:
    void SetUp() override {
        QvrHostile::SetUp();
        QVRFILE.reset();
        QVRFILE.NAME = QVRFILE.LAST = dir_.path("What the user had.QVR");
        QVRFILE.SNAME = "What the user had";
        SAVEDNAME = "What the user had";
        work_.S.LSAVED = false;
        work_.SM.LSAVED = false;
        before_ = work_;
        before_.unshare();
    }
    void TearDown() override { QVRFILE.reset(); }

    // File > Open of a file that holds BYTES, over the user's work; the
    // message boxes it showed.
    std::vector<Shown> open(const std::string& bytes) {
        const std::string path = dir_.path("Opened.QVR");
        write_bytes(path, bytes);
        clear_messages();
        kit::test::answerFile(path);
        with_boxes([&] {
            BIOQVRES(work_.S, work_.SM, work_.DF, work_.MF, work_.STOP, fstr<10>("OPEN      "), work_.MOD);
            return 0;
        });
        return messages();
    }
    // The user's work, its name, its file and its unsaved state are as they were.
    void expect_work_kept() {
        EXPECT_TRUE(same_plot(work_, before_, as_stored));
        EXPECT_EQ(work_.S.SNAME, fstr<24>("What the user had"));
        EXPECT_FALSE(bool(work_.S.LSAVED));
        EXPECT_EQ(SAVEDNAME, fstr<24>("What the user had"));
        EXPECT_EQ(QVRFILE.NAME, dir_.path("What the user had.QVR"));
        EXPECT_EQ(QVRFILE.SNAME, fstr<24>("What the user had"));
    }
    // Each file, the plot of its kind with results, spoiled: File > Open
    // shows its message alone and keeps the user's work.
    void expect_refused(std::span<const Refusal> CASES) {
        for (const Refusal& c : CASES) {
            SCOPED_TRACE(c.what);
            Plot p = make_plot(c.kind);
            add_results(p);
            std::string b = written_bytes(p);
            c.spoil(b);
            const std::vector<Shown> shown = open(b);
            ASSERT_EQ(shown.size(), 1u) << texts(shown);
            EXPECT_EQ(shown[0].text, c.message(b));
            expect_work_kept();
        }
    }
    // The file took the place of the user's work, and Save will write it.
    void expect_opened() {
        EXPECT_EQ(work_.S.SNAME, fstr<24>("Opened"));
        EXPECT_TRUE(bool(work_.S.LSAVED));
        EXPECT_EQ(QVRFILE.NAME, dir_.path("Opened.QVR"));
    }

    TempDir dir_;
    Plot work_ = user_plot();
    Plot before_;
};

// The data header's panel count and shift choices, and where each sweep of a
// loop TEM sounding ends: the payload offsets of the header's words.
constexpr std::size_t NPANELAT = 208, SHIFTMATCHAT = 332, SHIFTMODEAT = 336;

// The sweep ends of a TEM sounding of make_plot's (30 points, 3 sweeps).
void set_ends(std::string& b, int32_t e1, int32_t e2, int32_t e3) {
    patch_i(b, "NSET    ", 0, e1);
    patch_i(b, "NSET    ", 4, e2);
    patch_i(b, "NSET    ", 8, e3);
}

// The messages of a data header whose panel count or shift choices the
// program never makes, and of TEM sweep ends that do not run through the 30
// points of make_plot's TEM soundings.
std::string panels_refused(const std::string& n) {
    return damaged(8, "DATAHEAD", "ITS DATA PANELS (NPANEL " + n + ") ARE NEITHER 1 NOR 2");
}
std::string shifts_refused(const std::string& match, const std::string& mode) {
    return damaged(8, "DATAHEAD",
                   "ITS SEGMENT SHIFT CHOICES (ISHIFTMATCH " + match + ", ISHIFTMODE " + mode +
                       ") ARE NONE THE PROGRAM MAKES");
}
std::string ends_refused(const std::string& b) {
    return damaged(head_of(b, "NSET    "), "NSET    ",
                   "ITS VALUES DO NOT RISE TO 30, THE LAST POINT OF THE SOUNDING");
}

}  // namespace

TEST_F(QvrHostile, BrokenCountsAndLengthsGiveTheirMessage) {
    struct Case {
        const char* what;
        void (*spoil)(std::string&);
        const char* text;  // the start of the last message
    };
    const Case cases[] = {
        {"negative record length", [](std::string& b) { patch_len(b, "VOLTS   ", -4); },
         "DAMAGED FILE AT BYTE "},
        {"record length past the end", [](std::string& b) { patch_len(b, "LMASK   ", 1 << 30); },
         "READ ERROR OR END OF FILE AT BYTE "},
        {"negative point count", [](std::string& b) { patch_i(b, "DATAHEAD", 68, -3); },
         "DAMAGED FILE AT BYTE "},
        {"point count beyond the file", [](std::string& b) { patch_i(b, "DATAHEAD", 68, 1 << 29); },
         "DAMAGED FILE AT BYTE "},
        {"sweep count beyond the file", [](std::string& b) { patch_i(b, "DATAHEAD", 76, 2000000000); },
         "DAMAGED FILE AT BYTE "},
        {"three components", [](std::string& b) { patch_i(b, "DATAHEAD", 64, 3); },
         "DAMAGED FILE AT BYTE "},
        {"no column", [](std::string& b) { patch_i(b, "DATAHEAD", 72, 0); },
         "DAMAGED FILE AT BYTE "},
        {"EM data with two columns", [](std::string& b) { patch_i(b, "DATAHEAD", 72, 2); },
         "DAMAGED FILE AT BYTE "},
        {"EM data with one component", [](std::string& b) { patch_i(b, "DATAHEAD", 64, 1); },
         "DAMAGED FILE AT BYTE "},
        {"sweep ends past the points", [](std::string& b) { patch_i(b, "NSET    ", 4, 7); },
         "DAMAGED FILE AT BYTE "},
        {"properties -1", [](std::string& b) { patch_i(b, "MODLHEAD", 4, -1); },
         "DAMAGED FILE AT BYTE "},
        {"three properties", [](std::string& b) { patch_i(b, "MODLHEAD", 4, 3); },
         "DAMAGED FILE AT BYTE "},
        {"parameters that fit no layering", [](std::string& b) { patch_i(b, "MODLHEAD", 8, 6); },
         "DAMAGED FILE AT BYTE "},
        {"huge smooth model", [](std::string& b) {
             patch_i(b, "SMOOMODL", 0, 300000000);
             patch_i(b, "SMOOMODL", 8, 599999999);
         },
         "DAMAGED FILE AT BYTE "},
        {"second data header", [](std::string& b) {
             Bytes d;
             d.head("DATAHEAD", 1, 340);
             d.b += b.substr(28, 340);
             insert_before(b, "ENDFILE ", d.b);
         },
         "DAMAGED FILE AT BYTE "},
        {"no end record", [](std::string& b) { b.resize(b.size() - 20); }, "READ ERROR OR END OF FILE AT BYTE "},
        {"no model header", [](std::string& b) {
             for (const Rec& r : list_records(b))
                 if (r.tag == "MODLHEAD") std::memcpy(b.data() + r.offset, "MODLHEAX", 8);
         },
         "RECORD OUT OF ORDER AT BYTE "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p = make_plot(Kind::EMC);
        std::string b = written_bytes(p);
        c.spoil(b);
        clear_messages();
        Plot before = user_plot();
        Plot q = user_plot();
        EXPECT_FALSE(read_bytes_into(q, b));
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back().text.rfind(c.text, 0), 0u) << messages().back().text;
        EXPECT_NE(messages().back().text.find("\r\nWHILE READING "), std::string::npos);
        EXPECT_TRUE(same_plot(q, before, as_stored));
    }
}

// Each way a file can be spoiled has its own message, naming the cause, where
// it shows and in which record; a failed read changes nothing.
TEST_F(QvrHostile, EachDamageHasItsOwnMessage) {
    struct Case {
        const char* what;
        void (*spoil)(std::string&);
        std::string (*message)(const std::string& spoiled);  // the last message shown
    };
    const Case cases[] = {
        // A file cut short ends early wherever the cut is, also when a header's
        // counts are the first to notice that the arrays cannot follow.
        {"cut soon after the data header", [](std::string& b) { b.resize(payload_of(b, "LAYRHEAD") + 10); },
         [](const std::string& b) { return read_error(b.size(), "LAYRHEAD"); }},
        {"cut soon after the model header", [](std::string& b) { b.resize(payload_of(b, "SMOOMODL") + 10); },
         [](const std::string& b) { return read_error(b.size(), "SMOOMODL"); }},
        {"cut soon after the smooth model header",
         [](std::string& b) { b.resize(payload_of(b, "DATAAXS1") + 10); },
         [](const std::string& b) { return read_error(b.size(), "DATAAXS1"); }},
        {"cut at 1000 bytes", [](std::string& b) { b.resize(1000); },
         [](const std::string& b) { return read_error(1000, last_tag(b)); }},
        {"cut inside the abscissae", [](std::string& b) { b.resize(payload_of(b, "TIME    ") + 10); },
         [](const std::string& b) { return read_error(b.size(), "TIME    "); }},
        {"record length past the end", [](std::string& b) { patch_len(b, "LMASK   ", 1 << 30); },
         [](const std::string& b) { return read_error(b.size(), "LMASK   "); }},
        // Counts that a whole file cannot fill are damage, not a lack of memory.
        {"point count beyond a whole file", [](std::string& b) { patch_i(b, "DATAHEAD", 68, 1 << 26); },
         [](const std::string& b) {
             return damaged(8, "DATAHEAD",
                            "ITS COUNTS NEED " + std::to_string((int64_t(1) << 26) * 3 * 4) + " BYTES, BUT ONLY " +
                                std::to_string(b.size() - end_of(b, "DATAHEAD")) + " FOLLOW");
         }},
        {"smooth model beyond a whole file",
         [](std::string& b) {
             patch_i(b, "SMOOMODL", 0, 300000000);
             patch_i(b, "SMOOMODL", 8, 599999999);
         },
         [](const std::string& b) {
             return damaged(head_of(b, "SMOOMODL"), "SMOOMODL",
                            "ITS COUNTS NEED 11999999980 BYTES, BUT ONLY " +
                                std::to_string(b.size() - end_of(b, "SMOOMODL")) + " FOLLOW");
         }},
        {"counts that fit no data kind", [](std::string& b) { patch_i(b, "DATAHEAD", 72, 0); },
         [](const std::string&) {
             return damaged(8, "DATAHEAD",
                            "ITS COUNTS (NCOMP 1, NPTS 22, NCOL 0, NSWEEP 1, NSHIFT 3) DO NOT FIT EACH OTHER OR THE "
                            "DATA TYPE");
         }},
        {"counts that describe no layered model", [](std::string& b) { patch_i(b, "MODLHEAD", 4, 3); },
         [](const std::string& b) {
             return damaged(head_of(b, "MODLHEAD"), "MODLHEAD",
                            "ITS COUNTS (NLAYER 7, NPROP 3, NPAR 13) DO NOT DESCRIBE A LAYERED MODEL");
         }},
        // A model header whose layers have no parameters, for either sounding.
        {"layers without parameters", [](std::string& b) {
             patch_i(b, "MODLHEAD", 4, 0);
             patch_i(b, "MODLHEAD", 8, 0);
         },
         [](const std::string& b) {
             return damaged(head_of(b, "MODLHEAD"), "MODLHEAD",
                            "ITS COUNTS (NLAYER 7, NPROP 0, NPAR 0) DO NOT DESCRIBE A LAYERED MODEL");
         }},
        {"smooth layers without parameters", [](std::string& b) {
             patch_i(b, "SMOOMODL", 4, 0);
             patch_i(b, "SMOOMODL", 8, 0);
         },
         [](const std::string& b) {
             return damaged(head_of(b, "SMOOMODL"), "SMOOMODL",
                            "ITS COUNTS (NLAYER 12, NPROP 0, NPAR 0) DO NOT DESCRIBE A LAYERED MODEL");
         }},
        {"negative record length", [](std::string& b) { patch_len(b, "VOLTS   ", -4); },
         [](const std::string& b) { return damaged(head_of(b, "VOLTS   "), "VOLTS   ", "ITS LENGTH IS -4 BYTES"); }},
        {"sweep ending past the points", [](std::string& b) { patch_i(b, "NSET    ", 0, 23); },
         [](const std::string& b) {
             return damaged(head_of(b, "NSET    "), "NSET    ",
                            "ITS VALUES LIE OUTSIDE 0 TO 22, THE POINTS OF THE SOUNDING");
         }},
        {"second data header",
         [](std::string& b) {
             std::string d = b.substr(head_of(b, "DATAHEAD"), 360);
             b.insert(head_of(b, "ENDFILE "), d);
         },
         [](const std::string& b) {
             return damaged(head_of(b, "ENDFILE ") - 360, "DATAHEAD", "THE FILE HOLDS A SECOND DATAHEAD RECORD");
         }},
        // Records before the header that sizes them.
        {"data header after its arrays", [](std::string& b) { move_before(b, "DATAHEAD", "ENDFILE "); },
         [](const std::string& b) {
             return "RECORD OUT OF ORDER AT BYTE " + at8(head_of(b, "LOGDAT  ")) +
                    "\r\nWHILE READING THE DATA COMPONENTS' SCALES\r\nLOGDAT MUST COME AFTER DATAHEAD";
         }},
        {"model header after its parameters", [](std::string& b) { move_before(b, "MODLHEAD", "S%M%LMTP"); },
         [](const std::string& b) {
             return "RECORD OUT OF ORDER AT BYTE " + at8(head_of(b, "S%M%PAR ")) +
                    "\r\nWHILE READING THE LAYERED MODEL\r\nS%M%PAR MUST COME AFTER MODLHEAD";
         }},
        {"smooth model header after its parameters", [](std::string& b) { move_before(b, "SMOOMODL", "SM%M%PRD"); },
         [](const std::string& b) {
             return "RECORD OUT OF ORDER AT BYTE " + at8(head_of(b, "SM%M%PAR")) +
                    "\r\nWHILE READING THE SMOOTH MODEL\r\nSM%M%PAR MUST COME AFTER SMOOMODL";
         }},
        // Head records this program cannot read.
        {"newer data header", [](std::string& b) { set_version(b, "DATAHEAD", 2); },
         [](const std::string&) {
             return std::string("CANNOT READ A NEWER VERSION AT BYTE        8\r\nWHILE READING THE DATA HEADER\r\n"
                                "THE FILE HOLDS VERSION 2 OF THIS RECORD; THIS PROGRAM READS VERSION 1");
         }},
        {"newer model header", [](std::string& b) { set_version(b, "MODLHEAD", 3); },
         [](const std::string& b) {
             return "CANNOT READ A NEWER VERSION AT BYTE " + at8(head_of(b, "MODLHEAD")) +
                    "\r\nWHILE READING THE LAYERED MODEL'S HEADER\r\nTHE FILE HOLDS VERSION 3 OF THIS RECORD; THIS PROGRAM READS "
                    "VERSION 1";
         }},
        {"no model header, nor its arrays",
         [](std::string& b) {
             for (const Rec& r : list_records(b))
                 if (r.tag == "MODLHEAD" || r.tag.rfind("S%M%", 0) == 0 || r.tag == "S%EQUIVA")
                     b[r.offset + 7] = '?';
         },
         [](const std::string& b) {
             return damaged(head_of(b, "ENDFILE "), "ENDFILE ", "THE FILE HAS NO MODLHEAD RECORD");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p = make_plot(Kind::DC);
        add_results(p);
        std::string b = written_bytes(p);
        c.spoil(b);
        clear_messages();
        Plot before = user_plot();
        Plot q = user_plot();
        SAVEDNAME = "kept";
        EXPECT_FALSE(read_bytes_into(q, b));
        ASSERT_FALSE(messages().empty());
        EXPECT_EQ(messages().back().text, c.message(b));
        EXPECT_TRUE(same_plot(q, before, as_stored));
        EXPECT_EQ(SAVEDNAME, fstr<24>("kept"));
    }
}

// Arrays larger than the reader allocates, in a file long enough to fill
// them (sparse, so it costs no disk): the allocation is refused, and said so.
TEST_F(QvrHostile, ArraysTooLargeToAllocateSaySo) {
    Plot p = default_dc();
    std::string b = written_bytes(p);
    const int32_t npts = (1 << 26) / 3 + 1;  // TIME and VOLTS of 3 values a point: past 2^26 elements
    patch_i(b, "DATAHEAD", 68, npts);
    TempDir dir;
    const std::string path = dir.path("large.qvr");
    write_bytes(path, b);
    std::filesystem::resize_file(path, b.size() + std::uintmax_t(npts) * 3 * 4);
    Plot before = user_plot();
    Plot q = user_plot();
    EXPECT_FALSE(read_file(q, path));
    ASSERT_EQ(messages().size(), 1u) << all_messages();
    EXPECT_EQ(messages()[0].text,
              "UNABLE TO ALLOCATE ARRAYS AT BYTE " + at8(end_of(b, "DATAHEAD")) + "\r\nWHILE READING THE DATA HEADER");
    EXPECT_TRUE(same_plot(q, before, as_stored));
}

TEST_F(QvrHostile, MessageNamesWhereTheFileEnds) {
    Plot p = make_plot(Kind::TEM_FIXED);
    std::string b = written_bytes(p);
    patch_len(b, "UVOLTS  ", 1000000);
    Plot q;
    EXPECT_FALSE(read_bytes_into(q, b));
    ASSERT_EQ(messages().size(), 1u);
    std::string len = std::to_string(b.size());
    EXPECT_EQ(messages()[0].text,
              "READ ERROR OR END OF FILE AT BYTE " + std::string(8 - len.size(), ' ') + len +
                  "\r\nWHILE READING THE ERROR BARS");
}

TEST_F(QvrHostile, ResultsThatDoNotFitTheirModelAreDropped) {
    Plot p = make_plot(Kind::DC);
    add_results(p);
    std::string b = written_bytes(p);
    // S's equivalent models one column short; SM's resolution matrix cut.
    std::string t;
    for (const Rec& r : list_records(b)) {
        std::string rec = b.substr(r.offset, 20 + std::size_t(std::max(r.length, 0)));
        if (r.tag == "S%EQUIVA") {
            int32_t len = 2 * 13 * 12 * 4;
            std::memcpy(rec.data() + 16, &len, 4);
            rec = rec.substr(0, 20 + std::size_t(len));
        }
        if (r.tag == "SM%RESLV") {
            int32_t len = 8;
            std::memcpy(rec.data() + 16, &len, 4);
            rec = rec.substr(0, 28);
        }
        t += rec;
    }
    t = b.substr(0, 8) + t;
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, t)) << all_messages();
    EXPECT_FALSE(bool(q.S.LBOUNDS));
    EXPECT_TRUE(bool(q.S.LRESOLV));
    EXPECT_FALSE(bool(q.SM.LRESOLV));
    EXPECT_TRUE(bool(q.SM.LBOUNDS));
    EXPECT_EQ(inconsistency(q), "");
}

TEST_F(QvrHostile, PayloadsLongerThanTheirTargetAreCut) {
    Plot p = make_plot(Kind::DC);
    std::string b = written_bytes(p);
    std::string t = b.substr(0, 8);
    for (const Rec& r : list_records(b)) {
        std::string rec = b.substr(r.offset, 20 + std::size_t(r.length));
        if (r.tag == "MODONDAT" || r.tag == "INVRTPAR" || r.tag == "DATAAXS1" || r.tag == "S%M%PAR " ||
            r.tag == "SHIFTS  ") {
            rec += std::string(6, '\x7F');  // not a whole number of values either
            int32_t len = r.length + 6;
            std::memcpy(rec.data() + 16, &len, 4);
        }
        t += rec;
    }
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, t)) << all_messages();
    EXPECT_TRUE(same_sounding(q.S, p.S, as_stored)) << "S";
    EXPECT_EQ(q.S.NSHIFT, 3);
    EXPECT_EQ(std::memcmp(&q.DF, &p.DF, sizeof(GNFRAME2)), 0);
    EXPECT_EQ(q.STOP.MAXITER, 9);
}

TEST_F(QvrHostile, StoredShiftCountWithoutItsRecordFollowsTheArrays) {
    Plot p = default_dc();
    std::string b = written_bytes(p);
    patch_i(b, "DATAHEAD", 180, 4);
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, b));
    EXPECT_EQ(q.S.NSHIFT, 0);
}

TEST_F(QvrHostile, ManyUnknownRecordsDrawOnlyAFewWarnings) {
    Plot p = default_dc();
    std::string b = written_bytes(p);
    Bytes junk;
    for (int i = 0; i < 50; ++i) junk.record("JUNK" + std::to_string(1000 + i), 1, "xy");
    insert_before(b, "TIME    ", junk.b);
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, b));
    EXPECT_EQ(messages().size(), 8u);
    EXPECT_EQ(q.S.TIME(22, 2), p.S.TIME(22, 2));
}

TEST_F(QvrHostile, FramesThatCannotBeDrawnAskForRescaling) {
    struct Case {
        const char* what;
        const char* tag;
        std::size_t offset;
        float value;
        bool as_int;
    };
    const Case cases[] = {
        {"NaN origin", "DATAAXS2", 0, NAN, false},
        {"infinite scale", "DATAAXS1", 40, INFINITY, false},
        {"huge division length", "MODLAXS2", 12, 1e30f, false},
        {"millions of divisions", "DATAAXS1", 80, 5000000, true},
        {"decades beyond a real", "MODLAXS1", 88, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p = make_plot(Kind::TEM_COINCIDENT);
        std::string b = written_bytes(p);
        if (c.as_int)
            patch_i(b, c.tag, c.offset, int32_t(c.value));
        else
            patch_f(b, c.tag, c.offset, c.value);
        Plot q;
        ASSERT_TRUE(read_bytes_into(q, b)) << all_messages();
        bool data = c.tag[0] == 'D';
        GNFRAME2& hit = data ? q.DF : q.MF;
        GNFRAME2& other = data ? q.MF : q.DF;
        const GNFRAME2& other_before = data ? p.MF : p.DF;
        EXPECT_EQ(hit(1).XLEN, 0.0f);
        EXPECT_EQ(hit(1).YLEN, 0.0f);
        EXPECT_EQ(std::memcmp(&other, &other_before, sizeof(GNFRAME2)), 0);
        EXPECT_EQ(inconsistency(q), "");
    }
    // A linear axis in use without a step is no axis either.
    Plot p = make_plot(Kind::TEM_COINCIDENT);
    std::string b = written_bytes(p);
    patch_f(b, "MODLAXS2", 24, 0.0f);  // MODELFRAME(2) x axis is linear
    Plot q;
    ASSERT_TRUE(read_bytes_into(q, b));
    EXPECT_EQ(q.MF(1).XLEN, 0.0f);
}

TEST_F(QvrHostile, TruncationAtEveryRecordBoundaryEndsInAMessage) {
    for (Kind k : {Kind::DC, Kind::DCIP_VI, Kind::MT, Kind::TEM_CENTRAL}) {
        Plot p = make_plot(k);
        add_results(p);
        std::string b = written_bytes(p);
        std::string previous(8, ' ');  // the tag held before the first record
        for (const Rec& r : list_records(b)) {
            for (std::size_t cut : {r.offset, r.offset + 7, r.offset + 19, r.offset + 20, r.offset + 21}) {
                if (cut >= b.size()) continue;
                SCOPED_TRACE(std::string(kind_name(k)) + " cut at " + std::to_string(cut) + " in " + r.tag);
                clear_messages();
                Plot before = user_plot();
                Plot q = user_plot();
                EXPECT_FALSE(read_bytes_into(q, b.substr(0, cut)));
                ASSERT_EQ(messages().size(), 1u) << all_messages();
                // The file ends early, at the cut, in this record: a tag cut
                // short shows what of it was read over the one before.
                const std::size_t got = std::min<std::size_t>(cut - r.offset, 8);
                EXPECT_EQ(messages()[0].text, read_error(cut, r.tag.substr(0, got) + previous.substr(got)));
                EXPECT_TRUE(same_plot(q, before, as_stored));
            }
            previous = r.tag;
        }
    }
}

TEST_F(QvrHostile, RandomBytesInHeadsEndInAMessageOrACleanRead) {
    std::mt19937 rng(20240317);
    for (Kind k : {Kind::DC, Kind::DCIP_VI, Kind::MAXMIN, Kind::EMC, Kind::MT, Kind::TEM_FIXED}) {
        Plot p = make_plot(k);
        add_results(p);
        const std::string b = written_bytes(p);
        const std::vector<Rec> recs = list_records(b);
        for (int trial = 0; trial < 150; ++trial) {
            std::string m = b;
            const Rec& r = recs[rng() % recs.size()];
            // The record head, or the payload of a head record (counts, flags, frames).
            std::size_t span = r.tag == "DATAHEAD" || r.tag == "MODLHEAD" || r.tag == "SMOOMODL" ||
                                       r.tag.substr(0, 4) == "DATA" || r.tag.substr(0, 4) == "MODL"
                                   ? 20 + std::size_t(r.length)
                                   : 20;
            int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f) m[r.offset + rng() % span] = char(rng() & 0xFF);
            expect_message_or_clean_read(m, std::string(kind_name(k)) + " trial " + std::to_string(trial) +
                                                " in " + r.tag);
        }
    }
}

TEST_F(QvrHostile, RandomWordsAnywhereEndInAMessageOrACleanRead) {
    std::mt19937 rng(7);
    Plot p = make_plot(Kind::DCIP_VI);
    add_results(p);
    const std::string b = written_bytes(p);
    const int32_t nasty[] = {0, -1, 1, 0x7FFFFFFF, int32_t(0x80000000), 1 << 20, 3};
    for (int trial = 0; trial < 300; ++trial) {
        std::string m = b;
        std::size_t at = 8 + (rng() % (b.size() - 12)) / 4 * 4;
        int32_t v = nasty[rng() % 7];
        std::memcpy(m.data() + at, &v, 4);
        expect_message_or_clean_read(m, "word at " + std::to_string(at));
    }
}

// A file whose data header holds a panel count or shift choices the program
// never makes, or whose loop TEM sweeps do not run through its points, is
// refused at File > Open with one message naming the byte; the user's work
// stays as it was.
TEST_F(OpenOverWork, ValuesTheProgramNeverWritesRefuseTheFile) {
    const Refusal cases[] = {
        {"2**31-1 panels", Kind::DC, [](std::string& b) { patch_i(b, "DATAHEAD", NPANELAT, INT32_MAX); },
         [](const std::string&) { return panels_refused("2147483647"); }},
        {"no panel", Kind::DC, [](std::string& b) { patch_i(b, "DATAHEAD", NPANELAT, 0); },
         [](const std::string&) { return panels_refused("0"); }},
        {"three panels", Kind::MT, [](std::string& b) { patch_i(b, "DATAHEAD", NPANELAT, 3); },
         [](const std::string&) { return panels_refused("3"); }},
        {"-1 panels", Kind::TEM_FIXED, [](std::string& b) { patch_i(b, "DATAHEAD", NPANELAT, -1); },
         [](const std::string&) { return panels_refused("-1"); }},
        {"shift match 4", Kind::DC, [](std::string& b) { patch_i(b, "DATAHEAD", SHIFTMATCHAT, 4); },
         [](const std::string&) { return shifts_refused("4", "2"); }},
        {"shift match -1", Kind::DCIP_VI, [](std::string& b) { patch_i(b, "DATAHEAD", SHIFTMATCHAT, -1); },
         [](const std::string&) { return shifts_refused("-1", "2"); }},
        {"shift mode 3", Kind::DC, [](std::string& b) { patch_i(b, "DATAHEAD", SHIFTMODEAT, 3); },
         [](const std::string&) { return shifts_refused("1", "3"); }},
        {"shift mode -2**31", Kind::EMC,
         [](std::string& b) { patch_i(b, "DATAHEAD", SHIFTMODEAT, INT32_MIN); },
         [](const std::string&) { return shifts_refused("1", "-2147483648"); }},
        // Forward would model none of these sweeps, or not all the points.
        {"sweep ends all 0", Kind::TEM_CENTRAL, [](std::string& b) { set_ends(b, 0, 0, 0); }, ends_refused},
        {"sweep ends that fall", Kind::TEM_FIXED, [](std::string& b) { set_ends(b, 20, 10, 30); },
         ends_refused},
        {"sweep ends short of the points", Kind::TEM_COINCIDENT,
         [](std::string& b) { set_ends(b, 10, 20, 29); }, ends_refused},
        {"last sweep falling to 0", Kind::TEM_CENTRAL, [](std::string& b) { set_ends(b, 10, 30, 0); },
         ends_refused},
        // Without the sweep ends' record the ends are 0; the record passed
        // over is not mentioned, the file being refused.
        {"no sweep ends", Kind::TEM_CENTRAL,
         [](std::string& b) { std::memcpy(b.data() + head_of(b, "NSET    "), "NSETX   ", 8); },
         [](const std::string& b) {
             return damaged(head_of(b, "ENDFILE "), "NSET    ",
                            "ITS VALUES DO NOT RISE TO 30, THE LAST POINT OF THE SOUNDING");
         }},
    };
    expect_refused(cases);
}

// Every value the program, an older program or Orrindel's converter writes
// opens without a word: 0 for a shift choice never made, and sweeps that
// hold no point, as the TEM grid leaves a sweep it was given no gates for.
TEST_F(OpenOverWork, ValuesTheProgramWritesOpenWithoutAWord) {
    struct Case {
        std::string what;
        Kind kind;
        std::string tag;
        std::vector<std::pair<std::size_t, int32_t>> words;  // payload offset, value
    };
    std::vector<Case> cases = {
        {"one panel", Kind::MT, "DATAHEAD", {{NPANELAT, 1}}},
        {"two panels", Kind::DC, "DATAHEAD", {{NPANELAT, 2}}},
        {"an empty first sweep", Kind::TEM_CENTRAL, "NSET    ", {{0, 0}, {4, 20}, {8, 30}}},
        {"an empty middle sweep", Kind::TEM_FIXED, "NSET    ", {{0, 10}, {4, 10}, {8, 30}}},
        {"an empty last sweep", Kind::TEM_COINCIDENT, "NSET    ", {{0, 10}, {4, 30}, {8, 30}}},
    };
    for (int32_t match = 0; match <= 3; ++match)
        for (int32_t mode = 0; mode <= 2; ++mode)
            cases.push_back({"shift " + std::to_string(match) + " " + std::to_string(mode),
                             Kind::DC,
                             "DATAHEAD",
                             {{SHIFTMATCHAT, match}, {SHIFTMODEAT, mode}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Plot p = make_plot(c.kind);
        std::string b = written_bytes(p);
        for (const auto& [at, v] : c.words) patch_i(b, c.tag, at, v);
        EXPECT_TRUE(open(b).empty()) << all_messages();
        expect_opened();
        for (const auto& [at, v] : c.words) {
            int32_t got = 0;
            if (c.tag == "DATAHEAD")
                std::memcpy(&got, reinterpret_cast<const char*>(&work_.S.head()) + at, 4);
            else
                got = work_.S.NSET(integer(at / 4 + 1));
            EXPECT_EQ(got, v) << "at " << at;
        }
    }
}

// A file that is refused says why and nothing else: not the records of a
// newer version it passed over, nor the records it could not place.
TEST_F(OpenOverWork, ARefusedFileSaysOnlyWhy) {
    const Refusal cases[] = {
        // The data header passed over leaves the voltages and currents
        // without a place: three boxes before the refusal, once.
        {"newer data header", Kind::DCIP_VI, [](std::string& b) { set_version(b, "DATAHEAD", 2); },
         [](const std::string&) {
             return std::string(
                 "CANNOT READ A NEWER VERSION AT BYTE        8\r\nWHILE READING THE DATA HEADER\r\n"
                 "THE FILE HOLDS VERSION 2 OF THIS RECORD; THIS PROGRAM READS VERSION 1");
         }},
        {"newer model headers", Kind::DC,
         [](std::string& b) {
             set_version(b, "LAYRHEAD", 2);
             set_version(b, "MODLHEAD", 2);
             set_version(b, "SMOOMODL", 2);
         },
         [](const std::string& b) {
             return "CANNOT READ A NEWER VERSION AT BYTE " + at8(head_of(b, "MODLHEAD")) +
                    "\r\nWHILE READING THE LAYERED MODEL'S HEADER\r\nTHE FILE HOLDS VERSION 2 OF THIS "
                    "RECORD; THIS "
                    "PROGRAM READS VERSION 1";
         }},
        {"newer smooth model, falling sweeps", Kind::TEM_CENTRAL,
         [](std::string& b) {
             set_version(b, "SMOOMODL", 5);
             Bytes junk;
             junk.record("JUNK    ", 1, "xy");
             insert_before(b, "TIME    ", junk.b);
             set_ends(b, 10, 5, 30);
         },
         ends_refused},
        {"newer control header, two panels too many", Kind::MT,
         [](std::string& b) {
             set_version(b, "SMOOHEAD", 2);
             patch_i(b, "DATAHEAD", NPANELAT, 4);
         },
         [](const std::string&) { return panels_refused("4"); }},
    };
    expect_refused(cases);
}

// The records of a fixed layout beside the heads (the model-on-data setting,
// the stop record, the panels' axes) were read whatever their version word.
// One in a version this program cannot read (newer, or below 1) is skipped
// as a head is, with its message: the stop record then stays the user's,
// and the pair of panels that lacks a stored panel, or both pairs when the
// flag they were laid out for is skipped, come back to be laid out afresh.
TEST_F(OpenOverWork, AFixedLayoutRecordInAVersionItCannotReadIsSkippedAndSaid) {
    const struct Case {
        const char* tag;
        int32_t version;
        bool datarescaled, modelrescaled;
    } cases[] = {
        {"MODONDAT", 2, true, true},   {"INVRTPAR", 3, false, false}, {"INVRTPAR", 0, false, false},
        {"DATAAXS1", 2, true, false},  {"DATAAXS2", 0, true, false},  {"MODLAXS1", -1, false, true},
        {"MODLAXS2", 3, false, true},
        // The writer gives the second model panel version 2; its version 1
        // is read as before.
        {"MODLAXS2", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.version));
        Plot p = make_plot(Kind::DC);
        p.STOP = STOPREC{0.9f, 2.0f, 5};
        p.MOD = false;
        std::string b = written_bytes(p);
        set_version(b, c.tag, c.version);
        work_.STOP = STOPREC();
        work_.MOD = true;
        const std::vector<Shown> shown = open(b);
        const std::string tag = c.tag, name = qvr::record_name(c.tag);
        if (c.version == 1) {
            EXPECT_TRUE(shown.empty()) << texts(shown);
        } else if (c.version < 1) {
            ASSERT_EQ(shown.size(), 1u) << texts(shown);
            EXPECT_EQ(shown[0].kind, 'W');
            EXPECT_EQ(shown[0].text, "DAMAGED FILE AT BYTE " + at8(head_of(b, tag)) + "\r\nSKIPPING " + name +
                                         "\r\nITS VERSION IS " + std::to_string(c.version) +
                                         ": NO VERSION OF IT IS BELOW 1");
        } else {
            ASSERT_EQ(shown.size(), 1u) << texts(shown);
            EXPECT_EQ(shown[0].kind, 'I');
            EXPECT_EQ(shown[0].text, "SKIPPING NEW VERSION: " + tag + "\r\nSAVING THE SOUNDING WILL DROP " + name);
        }
        expect_opened();
        EXPECT_EQ(work_.STOP.FIMPROVE, tag == "INVRTPAR" ? STOPREC().FIMPROVE : 0.9f);
        EXPECT_EQ(work_.STOP.MAXITER, tag == "INVRTPAR" ? STOPREC().MAXITER : 5);
        EXPECT_EQ(bool(work_.MOD), tag == "MODONDAT" && c.version != 1);
        EXPECT_EQ(work_.DF(1).XLEN == 0 && work_.DF(1).YLEN == 0, c.datarescaled);
        EXPECT_EQ(work_.MF(1).XLEN == 0 && work_.MF(1).YLEN == 0, c.modelrescaled);
        if (!c.datarescaled) {
            EXPECT_EQ(std::memcmp(&work_.DF, &p.DF, sizeof(GNFRAME2)), 0);
        }
        if (!c.modelrescaled) {
            EXPECT_EQ(std::memcmp(&work_.MF, &p.MF, sizeof(GNFRAME2)), 0);
        }
        p.S.SNAME = "Opened";
        EXPECT_TRUE(same_sounding(work_.S, p.S, as_stored)) << "S";
    }
}

// A file opened without a record of a newer version says so, each record in
// its own box, and that a save will not keep it; the save then writes those
// records in this program's version.
TEST_F(OpenOverWork, AFileOpenedWithoutANewerRecordSaysASaveDropsIt) {
    Plot p = make_plot(Kind::DC);
    add_results(p);
    std::string b = written_bytes(p);
    set_version(b, "SMOOHEAD", 2);
    set_version(b, "SMOOMODL", 3);
    const std::vector<Shown> shown = open(b);
    ASSERT_EQ(shown.size(), 2u) << texts(shown);
    EXPECT_EQ(shown[0].kind, 'I');
    EXPECT_EQ(shown[0].text,
              "SKIPPING NEW VERSION: SMOOHEAD\r\nSAVING THE SOUNDING WILL DROP THE SMOOTH MODEL'S FIT");
    EXPECT_EQ(shown[1].text,
              "SKIPPING NEW VERSION: SMOOMODL\r\nSAVING THE SOUNDING WILL DROP THE SMOOTH MODEL'S HEADER");
    expect_opened();
    p.S.SNAME = "Opened";  // named after its file
    EXPECT_TRUE(same_sounding(work_.S, p.S, as_stored)) << "S";
    EXPECT_EQ(work_.SM.M.NPAR, 0);

    clear_messages();
    with_boxes([&] {
        BIOQVRES(work_.S, work_.SM, work_.DF, work_.MF, work_.STOP, fstr<10>("SAVE      "), work_.MOD);
        return 0;
    });
    EXPECT_TRUE(messages().empty()) << all_messages();
    for (const Rec& r : list_records(read_bytes(dir_.path("Opened.QVR"))))
        if (r.tag == "SMOOHEAD" || r.tag == "SMOOMODL") {
            EXPECT_EQ(r.version, 1) << r.tag;
        }
}
