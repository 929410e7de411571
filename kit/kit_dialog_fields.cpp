// The fields of the current dialog: texts, numbers, boxes, lists, contents, states and progress bars.
#include "kit/kit_resdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"

namespace kit {
namespace detail {

// ---- field access ------------------------------------------------------------------------------

QString fieldQText(const FieldRec& f) {
    // The box and radio casts come before QAbstractButton, so check boxes and radio buttons give
    // "1" or "0" and only other buttons give their caption. A list with no current item, or a
    // widget of a type not tested here, gives an empty text.
    QWidget* w = f.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* s = qobject_cast<QSpinBox*>(w)) return QString::number(s->value());
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentItem() ? l->currentItem()->text() : QString();
    if (auto* b = qobject_cast<QCheckBox*>(w)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* b = qobject_cast<QRadioButton*>(w)) return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    if (auto* p = qobject_cast<QProgressBar*>(w)) return QString::number(p->value());
    return {};
}

}  // namespace detail

using namespace detail;

namespace {

// Widgets of types not tested here, such as spin boxes, combos, lists and progress bars, are left
// unchanged without any report.
void setFieldText(FieldRec& f, const QString& text) {
    QWidget* w = f.widget;
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(text);
}

void choose(FieldRec& f, int32_t item) {
    // Items are numbered from 1. Item 0 or an item past the end clears the choice with index -1:
    // item 3 on a combo of two entries leaves nothing chosen.
    if (auto* c = qobject_cast<QComboBox*>(f.widget)) c->setCurrentIndex(item >= 1 && item <= c->count() ? item - 1 : -1);
    else if (auto* l = qobject_cast<QListWidget*>(f.widget))
        l->setCurrentRow(item >= 1 && item <= l->count() ? item - 1 : -1);
}

int32_t chosenItem(const FieldRec& f) {
    // Qt's -1 for "nothing chosen" becomes 0, so the result is 1-based. Widgets that are neither a
    // combo nor a list also give 0.
    if (auto* c = qobject_cast<QComboBox*>(f.widget)) return c->currentIndex() + 1;
    if (auto* l = qobject_cast<QListWidget*>(f.widget)) return l->currentRow() + 1;
    return 0;
}

// Radio buttons of the group that `f` belongs to, in the order of the resource.
std::vector<FieldRec*> radioGroup(DialogInst& d, const FieldRec& f) {
    // Only radio buttons on the same page count, so equal group numbers on different tab pages
    // form separate groups.
    std::vector<FieldRec*> g;
    for (auto& r : d.fields)
        if (r->desc.kind == CtlRadio && r->page == f.page && r->desc.group == f.desc.group) g.push_back(r.get());
    return g;
}

// Lists, progress bars and grids are not here, so currentField refuses them for the string calls.
constexpr std::initializer_list<int32_t> kTextKinds = {CtlString, CtlReal,       CtlInteger, CtlLabel,
                                                       CtlText,   CtlPushButton, CtlGroupBox, CtlCombo,
                                                       CtlCheckBox, CtlRadio};

}  // namespace

void WDialogPutString(int32_t fieldId, std::string_view text) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogPutString", kTextKinds);
    if (!f) return;
    // Held until return, so the setValue and setText calls below queue no field-changed message.
    Quiet q;
    // Set when the bytes do not survive a round trip through QString and UTF-8. WDialogGetString
    // then hands the text back as single-byte characters rather than as UTF-8.
    f->latin1 = toQ(text).toUtf8() != QByteArray(text.data(), qsizetype(text.size()));
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) {
        double v = 0;
        // The number is clamped before the cast, and the cast truncates: "2.7" sets 2 and "1e12"
        // sets INT_MAX. Text that does not parse leaves the value as it was.
        if (parseNumber(text, v)) s->setValue(int(std::clamp(v, double(INT_MIN), double(INT_MAX))));
        return;
    }
    if (auto* c = qobject_cast<QComboBox*>(f->widget)) {
        // Trailing blanks are dropped, then an entry must match exactly. Without a match the
        // choice stays as it was.
        int i = c->findText(toQ(trimRight(text)));
        if (i >= 0) c->setCurrentIndex(i);
        return;
    }
    // Only text and label fields pass through toDisplay. Every other kind gets the text as given.
    setFieldText(*f, f->desc.kind == CtlText || f->desc.kind == CtlLabel ? toDisplay(text) : toQ(text));
}

void WDialogGetString(int32_t fieldId, std::string& text) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogGetString", kTextKinds);
    if (!f) return;
    QString q;
    // Check boxes and radio buttons give their caption here, not the "1" or "0" that fieldQText
    // would give.
    if (auto* b = qobject_cast<QAbstractButton*>(f->widget)) q = b->text();
    else q = fieldQText(*f);
    // Single-byte output needs both the flag and every character at or below 0xFF. If the user
    // typed, say, "€", the text comes back as UTF-8 instead.
    if (f->latin1 && std::all_of(q.begin(), q.end(), [](QChar c) { return c.unicode() <= 0xFF; })) {
        QByteArray b = q.toLatin1();
        text.assign(b.constData(), std::size_t(b.size()));
        return;
    }
    text = fromQ(q);
}

void WDialogPutReal(int32_t fieldId, float value, std::string_view format) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogPutReal", {CtlReal, CtlString, CtlInteger, CtlLabel});
    if (!f) return;
    Quiet q;
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) {
        // A spin box takes the value rounded to the nearest whole number and clamped to int. The
        // exact-value bookkeeping below is skipped for it.
        s->setValue(int(std::clamp(std::nearbyint(double(value)), double(INT_MIN), double(INT_MAX))));
        return;
    }
    f->latin1 = false;
    // An empty format falls back to the display format given in the field's resource.
    const QString text = toQ(formatReal(value, format.empty() ? std::string_view(f->desc.format) : format));
    setFieldText(*f, text);
    double shown = 0;
    // exactText is read back from the widget, so it matches what the field really shows. For
    // example, putting 3.14159 with "(F6.2)" shows "3.14", and a get while the field still shows
    // "3.14" returns 3.14159. Infinite or NaN values, or shown text that does not parse, leave
    // exactSet false.
    f->exactSet = std::isfinite(value) && parseNumber(fromQ(text), shown);
    f->exact = value;
    f->exactText = fieldQText(*f);
}

void WDialogGetReal(int32_t fieldId, float& value) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogGetReal", {CtlReal, CtlString, CtlInteger, CtlLabel});
    if (!f) return;
    double v = 0;
    const QString text = fieldQText(*f);
    // Once the user edits the text it no longer equals exactText, so the text is parsed again.
    if (f->exactSet && text == f->exactText) {
        value = float(f->exact);
        return;
    }
    // Text that does not parse, or lies beyond the range of a real, gives KitUnsetReal.
    value = parseNumber(fromQ(text), v) ? float(v) : KitUnsetReal;
}

void WDialogPutInteger(int32_t fieldId, int32_t value) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogPutInteger",
                        {CtlInteger, CtlReal, CtlString, CtlLabel, CtlCombo, CtlList, CtlProgressBar});
    if (!f) return;
    Quiet q;
    // The widget type is tested first, so a spin box takes the value whatever its kind. Combos and
    // lists take a 1-based item number, where 0 clears the choice. A progress bar clamps the value
    // into its range. Any other field shows the value as decimal text.
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) s->setValue(value);
    else if (f->desc.kind == CtlCombo || f->desc.kind == CtlList) choose(*f, value);
    else if (auto* p = qobject_cast<QProgressBar*>(f->widget)) p->setValue(std::clamp(value, p->minimum(), p->maximum()));
    else setFieldText(*f, QString::number(value));
}

void WDialogGetInteger(int32_t fieldId, int32_t& value) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogGetInteger", {CtlInteger, CtlReal, CtlString, CtlLabel, CtlCombo, CtlList});
    if (!f) return;
    if (auto* s = qobject_cast<QSpinBox*>(f->widget)) {
        value = s->value();
        return;
    }
    if (f->desc.kind == CtlCombo || f->desc.kind == CtlList) {
        value = chosenItem(*f);
        return;
    }
    double v = 0;
    // The text must parse to a whole number within int32. "2.5", "abc" and "3e10" all give
    // KitUnsetInteger.
    if (parseNumber(fromQ(fieldQText(*f)), v) && v == std::floor(v) && v >= INT_MIN && v <= INT_MAX) value = int32_t(v);
    else value = KitUnsetInteger;
}

void WDialogPutCheckBox(int32_t fieldId, int32_t state) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogPutCheckBox", {CtlCheckBox});
    if (!f) return;
    Quiet q;
    // The static_cast relies on currentField having limited the kind to CtlCheckBox. Any nonzero
    // state ticks the box.
    static_cast<QCheckBox*>(f->widget)->setChecked(state != 0);
}

void WDialogGetCheckBox(int32_t fieldId, int32_t& state) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogGetCheckBox", {CtlCheckBox});
    if (!f) return;
    state = static_cast<QCheckBox*>(f->widget)->isChecked() ? 1 : 0;
}

void WDialogPutRadioButton(int32_t fieldId) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogPutRadioButton", {CtlRadio});
    if (!f) return;
    Quiet q;
    // This call can only check the button; it cannot clear it.
    static_cast<QRadioButton*>(f->widget)->setChecked(true);
}

void WDialogGetRadioButton(int32_t fieldId, int32_t& position) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogGetRadioButton", {CtlRadio});
    if (!f) return;
    // The result stays 0 when no button in the group is checked. Positions count from 1 in the
    // order radioGroup returns. If several buttons are checked, the last one wins.
    position = 0;
    std::vector<FieldRec*> g = radioGroup(*current(), *f);
    for (std::size_t i = 0; i < g.size(); ++i)
        if (static_cast<QRadioButton*>(g[i]->widget)->isChecked()) position = int32_t(i + 1);
}

std::string KitDialogContents(int32_t dialog) {
    if (!detail::onWindowThread(__func__)) return {};
    // Dialog 0 means the current dialog. Any other id goes through loadedDialog, so a tab page's
    // id also finds its dialog.
    DialogInst* d = dialog != 0 ? loadedDialog(dialog) : current();
    if (!d) return {};
    std::string out;
    // Each field gives one line of the form "id=value", such as "12=1". Kinds not listed, such as
    // push buttons, labels, group boxes and progress bars, are skipped by the default branch.
    for (const auto& fp : d->fields) {
        const FieldRec& f = *fp;
        std::string value;
        switch (f.desc.kind) {
        case CtlString:
        case CtlText: value = fromQ(fieldQText(f)); break;
        case CtlReal:
        case CtlInteger:
            if (auto* sb = qobject_cast<QSpinBox*>(f.widget)) {
                value = std::to_string(sb->value());
            } else if (f.exactSet && fieldQText(f) == f.exactText) {
                value = numberText(f.exact, std::chars_format::general, 17);
            } else {
                double v = 0;
                const std::string text = fromQ(fieldQText(f));
                value = parseNumber(text, v) ? numberText(v, std::chars_format::general, 17) : text;
            }
            break;
        case CtlCheckBox:
        case CtlRadio: value = static_cast<QAbstractButton*>(f.widget)->isChecked() ? "1" : "0"; break;
        case CtlCombo:
        case CtlList: value = std::to_string(chosenItem(f)); break;
        case CtlGrid: value = gridContents(f); break;
        default: continue;
        }
        out += std::to_string(f.desc.id) + "=" + value + "\n";
    }
    return out;
}

void WDialogFieldState(int32_t fieldId, int32_t state) {
    if (!detail::onWindowThread(__func__)) return;
    DialogInst* d = current();
    if (!d) return;
    // findField looks on the current page first and then on the other pages.
    FieldRec* f = findField(*d, g_res.currentPage, fieldId);
    // A missing field or a state outside FieldDisabled..FieldHidden is ignored quietly, without
    // the misuse report that currentField makes.
    if (!f || state < FieldDisabled || state > FieldHidden) return;
    Quiet q;
    applyState(*f, state);
    // Hiding the field that holds the user's input leaves no field current.
    if (state == FieldHidden && d->currentField == fieldId) d->currentField = 0;
}

void WDialogSetField(int32_t fieldId) {
    if (!detail::onWindowThread(__func__)) return;
    DialogInst* d = current();
    if (!d) return;
    FieldRec* f = findField(*d, g_res.currentPage, fieldId);
    if (!f) return;
    Quiet q;
    // A widget without the "kitField" property leaves no field current, but it still takes the
    // focus.
    d->currentField = f->widget->property("kitField").isValid() ? fieldId : 0;
    f->widget->setFocus(Qt::OtherFocusReason);
}

void WDialogRangeProgressBar(int32_t fieldId, int32_t min, int32_t max) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogRangeProgressBar", {CtlProgressBar});
    if (!f) return;
    auto* p = static_cast<QProgressBar*>(f->widget);
    // Reversed bounds are swapped, so (10, 0) becomes 0..10. Equal bounds such as (5, 5) become
    // 5..6.
    if (max < min) std::swap(min, max);
    // An empty range would turn the bar into a busy indicator.
    p->setRange(min, max == min ? min + 1 : max);
    // The existing value is clamped into the new range, so a bar at 50 shows 10 after the range
    // becomes 0..10.
    p->setValue(std::clamp(p->value(), p->minimum(), p->maximum()));
}

void WDialogPutProgressBar(int32_t fieldId, int32_t value) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = currentField(fieldId, "WDialogPutProgressBar", {CtlProgressBar});
    if (!f) return;
    auto* p = static_cast<QProgressBar*>(f->widget);
    // Out-of-range values are clamped: with range 0..10, a value of 15 shows 10 and -3 shows 0.
    p->setValue(std::clamp(value, p->minimum(), p->maximum()));
}

}  // namespace kit
