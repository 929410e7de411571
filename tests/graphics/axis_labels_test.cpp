// The numbers and captions of whole main-window pages: on every data kind,
// on a new TEM sounding whose times span many decades and on a two-panel IP
// model, no text runs into another and every power of ten reads as one
// number.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "plot_fixture.h"
#include "soundings.h"
#include "tests/guilib/text_boxes.h"

namespace qv::gt {
namespace {

TEST_F(Plot, NumbersAndCaptionsOfEveryPageKeepApart) {
    struct Page {
        const char* name;
        std::function<SOUNDING()> make;
        std::function<void()> view;
    };
    const Page pages[] = {
        {"default", default_sounding, [] {}},
        {"dc_ip", dcip_sounding, [] { VIEW.LGRIDJD = true; }},
        {"ip model reaching 10^4", wide_ip_sounding, [] {}},
        {"maxmin", [] { return maxmin_sounding(1); }, [] {}},
        {"maxmin_spacing", [] { return maxmin_sounding(2); }, [] {}},
        {"emc", [] { return emc_sounding(1); }, [] {}},
        {"mt", mt_sounding, [] { VIEW.LBOSTICK = VIEW.LNIBLETT = true; }},
        {"tem_central", [] { return tem_sounding(TYPENAMES::CENTRALLOOP); }, [] {}},
        {"tem_fixed_voltage", [] { return tem_sounding(TYPENAMES::FIXEDLOOP); }, [] { VIEW.LVOLTVIEW = true; }},
        {"new tem 0.01..1000 ms", new_tem_sounding, [] {}},
        {"new tem, model on the data", new_tem_sounding, [] { VIEW.LMODONDAT = true; }},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        RESET_VIEWSETTINGS();
        p.view();
        SOUNDING S = p.make(), SM;
        smooth_twin(SM, S);
        EXPECT_EQ(rescale_and_draw(S, SM), 0);
        EXPECT_EQ(testing::colliding_texts(rec), "");
        for (const auto& [base, exp] : testing::powers_of_ten(rec)) EXPECT_EQ(testing::power_misplaced(base, exp), "");
    }
}

// The two pages of the report as they were seen: the TEM time axis from
// 0.001 to 10^4 ms with its numbers thinned to round decades, and the
// resistivity panel's 10^4 clear of the IP panel's first number.
TEST_F(Plot, CrowdedAxesLoseNumbersNotLegibility) {
    SOUNDING S = new_tem_sounding(), SM;
    smooth_twin(SM, S);
    rescale_and_draw(S, SM);
    ASSERT_EQ(DF(1).IEXPX, -3);
    ASSERT_EQ(DF(1).NDIVX, 7);
    // The numbers under the data panel.
    const GNFRAME& D = DF(1);
    const std::vector<testing::TextBox> all = testing::labels(rec);
    auto shown = [&](const std::string& t) {
        return std::any_of(all.begin(), all.end(), [&](const testing::TextBox& b) {
            return b.text == t && b.y2 < D.YORG && b.x1 < D.XORG + real(D.NDIVX) * D.XLEN;
        });
    };
    EXPECT_TRUE(shown("0.01") && shown("1") && shown("100") && shown("10^4"));
    EXPECT_FALSE(shown("0.001") || shown("0.1") || shown("10") || shown("1000"));

    rec.reset();
    S = wide_ip_sounding();
    smooth_twin(SM, S);
    rescale_and_draw(S, SM);
    ASSERT_EQ(MF(1).IEXPX + MF(1).NDIVX, 4);
    const std::vector<testing::TextBox> model = testing::labels(rec);
    auto top = std::find_if(model.begin(), model.end(), [](const testing::TextBox& b) { return b.text == "10^4"; });
    auto first = std::find_if(model.begin(), model.end(), [](const testing::TextBox& b) { return b.text == "1.5"; });
    ASSERT_NE(top, model.end());
    ASSERT_NE(first, model.end());
    // Each panel keeps its numbers on its own side of the line they share.
    EXPECT_LT(top->x2, MF(2).XORG);
    EXPECT_GT(first->x1, MF(2).XORG);
}

}  // namespace
}  // namespace qv::gt
