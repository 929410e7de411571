#include "exchange/export_choice.h"

#include "kit/kit_dialogs.h"
#include "lib/strings.h"
#include "sounding/qvrfile.h"

namespace qv {

std::string EXPORTCHOOSE(std::string_view FILTER, std::string_view TITLE, const fstr<24>& SNAME,
                         std::string_view SUFFIX) {
    // The name offered is the sounding's own, made one file's name of the
    // folder shown, with the extension of the filter's first kind of file.
    std::string name = QVRSTEM(SNAME);
    if (!name.empty()) name += SUFFIX;
    const std::size_t star = FILTER.find("|*.");
    if (!name.empty() && star != std::string_view::npos) {
        const std::string_view ext = FILTER.substr(star + 2);
        name += ext.substr(0, ext.find_first_of("|;"));
    }
    kit::WSelectFile(FILTER, kit::SelectSave, name, TITLE);
    if (kit::KitDialogInfo(4) != 1 || INDSTR(name.data(), integer(name.size())) <= 0) return {};
    return name;
}

}  // namespace qv
