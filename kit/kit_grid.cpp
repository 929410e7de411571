#include "kit/kit_grid.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "kit/kit_detail.h"
#include "kit/kit_dialog_impl.h"
#include "kit/kit_grid_style.h"

namespace kit {
namespace detail {
namespace {

constexpr int32_t kMaxRows = (1 << 18) - 1;  // rows a packed cell can carry

QTableWidget* table(const FieldRec& f) { return static_cast<QTableWidget*>(f.widget); }

int32_t columnKind(const FieldRec& f, int32_t col) {
    return col >= 1 && col <= int32_t(f.columns.size()) ? f.columns[std::size_t(col - 1)].kind : CellReal;
}

int32_t columnState(const FieldRec& f, int32_t col) {
    return col >= 1 && col <= int32_t(f.columnStates.size()) ? f.columnStates[std::size_t(col - 1)] : FieldEnabled;
}

bool inside(const FieldRec& f, int32_t col, int32_t row) {
    QTableWidget* t = table(f);
    return col >= 1 && row >= 1 && col <= t->columnCount() && row <= t->rowCount();
}

Qt::ItemFlags flagsFor(const FieldRec& f, int32_t col) {
    int32_t state = columnState(f, col);
    if (state == FieldDisabled) return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled;
    if (state == FieldEnabled) fl |= columnKind(f, col) == CellCheckBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return fl;
}

QTableWidgetItem* item(const FieldRec& f, int32_t col, int32_t row, bool create) {
    QTableWidget* t = table(f);
    QTableWidgetItem* it = t->item(row - 1, col - 1);
    if (!it && create) {
        it = new QTableWidgetItem;
        it->setFlags(flagsFor(f, col));
        if (columnKind(f, col) == CellCheckBox) it->setCheckState(Qt::Unchecked);
        else it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setItem(row - 1, col - 1, it);
    }
    return it;
}

// Check-box cells need their box before the user can tick it.
void fillBoxes(FieldRec& f, int32_t fromRow) {
    QTableWidget* t = table(f);
    for (int32_t c = 1; c <= t->columnCount(); ++c)
        if (columnKind(f, c) == CellCheckBox)
            for (int32_t r = fromRow; r <= t->rowCount(); ++r) item(f, c, r, true);
}

void columnChanged(FieldRec& f, int32_t col);

void setText(FieldRec& f, int32_t col, int32_t row, const QString& text) {
    if (!inside(f, col, row)) return;
    if (columnKind(f, col) == CellCheckBox) return;
    QTableWidgetItem* it = item(f, col, row, !text.isEmpty());
    if (!it || it->text() == text) return;
    it->setText(text);
    columnChanged(f, col);
}

// A number the program puts into a cell is shown in the column's layout, which
// may hold fewer digits than the number has; the number itself stays with the
// cell and is what reading the cell gives while its text is the one shown, so
// that a grid opened and closed unchanged gives back the numbers it was given.
constexpr int kExactRole = Qt::UserRole + 1;
constexpr int kShownRole = Qt::UserRole + 2;

void setReal(FieldRec& f, int32_t col, int32_t row, float value, const QString& text) {
    setText(f, col, row, text);
    if (!inside(f, col, row) || columnKind(f, col) == CellCheckBox) return;
    QTableWidgetItem* it = item(f, col, row, false);
    if (!it) return;
    QByteArray b = text.toUtf8();
    double shown = 0;
    if (std::isfinite(value) && parseNumber(std::string_view(b.constData(), std::size_t(b.size())), shown)) {
        it->setData(kExactRole, double(value));
        it->setData(kShownRole, text);
    } else {
        it->setData(kExactRole, QVariant());
        it->setData(kShownRole, QVariant());
    }
}

void setBox(FieldRec& f, int32_t col, int32_t row, bool on) {
    if (!inside(f, col, row)) return;
    if (QTableWidgetItem* it = item(f, col, row, true)) it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void clearCell(FieldRec& f, int32_t col, int32_t row) {
    if (!inside(f, col, row)) return;
    if (columnKind(f, col) == CellCheckBox) setBox(f, col, row, false);
    else setText(f, col, row, QString());
}

QString textOf(const FieldRec& f, int32_t col, int32_t row) {
    if (!inside(f, col, row)) return {};
    QTableWidgetItem* it = item(f, col, row, false);
    return it ? it->text() : QString();
}

bool cellTicked(const FieldRec& f, int32_t col, int32_t row) {
    if (!inside(f, col, row)) return false;
    QTableWidgetItem* it = item(f, col, row, false);
    return it && it->checkState() == Qt::Checked;
}

bool number(const FieldRec& f, int32_t col, int32_t row, double& v) {
    QByteArray b = textOf(f, col, row).toUtf8();
    return parseNumber(std::string_view(b.constData(), std::size_t(b.size())), v);
}

bool valid(const FieldRec& f, int32_t col, int32_t row) {
    if (!inside(f, col, row)) return false;
    double v = 0;
    switch (columnKind(f, col)) {
    case CellCheckBox: return cellTicked(f, col, row);
    case CellString: return !textOf(f, col, row).trimmed().isEmpty();
    case CellInteger: return number(f, col, row, v) && v == std::floor(v) && std::fabs(v) <= 2147483647.0;
    default: return number(f, col, row, v);
    }
}

float realOf(const FieldRec& f, int32_t col, int32_t row) {
    double v = 0;
    if (columnKind(f, col) == CellCheckBox) return cellTicked(f, col, row) ? 1.0f : 0.0f;
    if (const QTableWidgetItem* it = inside(f, col, row) ? item(f, col, row, false) : nullptr) {
        const QVariant exact = it->data(kExactRole);
        if (exact.isValid() && it->data(kShownRole).toString() == it->text()) return float(exact.toDouble());
    }
    return number(f, col, row, v) ? float(v) : KitUnsetReal;
}

int32_t integerOf(const FieldRec& f, int32_t col, int32_t row) {
    if (columnKind(f, col) == CellCheckBox) return cellTicked(f, col, row) ? 1 : 0;
    double v = 0;
    if (!number(f, col, row, v) || std::fabs(v) > 2147483647.0) return KitUnsetInteger;
    if (v != std::floor(v)) return KitUnsetInteger;
    return int32_t(v);
}

// Whether the column takes the text the user typed: a number outside the
// column's range is refused.
bool acceptable(const FieldRec& f, int32_t col, const QString& text, std::string& why) {
    if (col < 1 || col > int32_t(f.columns.size())) return true;
    const GridColumn& c = f.columns[std::size_t(col - 1)];
    if (!(c.min < c.max)) return true;
    QByteArray b = text.toUtf8();
    double v = 0;
    if (!parseNumber(std::string_view(b.constData(), std::size_t(b.size())), v)) return true;
    if (v >= c.min && v <= c.max) return true;
    why = "the value " + std::string(b.constData()) + " lies outside the column's range";
    return false;
}

int widthOf(const GridColumn& c) {
    if (c.width > 0) return c.width;
    switch (c.kind) {
    case CellCheckBox: return 48;
    case CellInteger: return 56;
    case CellString: return 110;
    default: return 84;
    }
}

// Editing of text cells: the column's state decides whether a cell can be
// edited, and its range what it takes. The delegate also shows the cells of a
// number column in the column's style and keeps the columns wide enough for
// what they show.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(FieldRec* f, QObject* parent) : QStyledItemDelegate(parent), f_(f) {}

    // The cells of a column changed: its style and width are chosen again once
    // the program's or the user's changes are through.
    void changed(int32_t col) {
        if (col < 1) return;
        if (int32_t(columns_.size()) < col) columns_.resize(std::size_t(col));
        columns_[std::size_t(col - 1)].styleStale = columns_[std::size_t(col - 1)].widthStale = true;
        if (refreshQueued_) return;
        refreshQueued_ = true;
        QTimer::singleShot(0, this, [this] { refresh(); });
    }
    void changedAll() {
        columns_.assign(f_->columns.size(), Column{});
        for (std::size_t c = 1; c <= columns_.size(); ++c) changed(int32_t(c));
    }
    // Widths of the columns that changed; their cells are drawn again, as a
    // change of one cell may change the style of all.
    void refresh() {
        refreshQueued_ = false;
        QTableWidget* t = table(*f_);
        bool any = false;
        for (int32_t c = 1; c <= int32_t(columns_.size()) && c <= t->columnCount(); ++c) {
            Column& col = columns_[std::size_t(c - 1)];
            if (!col.widthStale) continue;
            col.widthStale = false;
            any = true;
            t->setColumnWidth(c - 1, widthFor(c));
        }
        if (any) t->viewport()->update();
    }
    // The text a cell shows.
    QString shown(const QModelIndex& idx) const {
        QString text = idx.data(Qt::DisplayRole).toString();
        int32_t col = idx.column() + 1;
        if (columnKind(*f_, col) != CellReal) return text;
        double v = 0;
        Digits d;
        if (!digitsOf(text, v, d)) return text;
        return styled(v, styleOf(col));
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& idx) const override {
        int32_t col = idx.column() + 1;
        if (columnState(*f_, col) != FieldEnabled || columnKind(*f_, col) == CellCheckBox) return nullptr;
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    // The program colours the current cell itself; the style's own focus and
    // hover tints would change the colours it asked for.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& idx) const override {
        QStyledItemDelegate::initStyleOption(option, idx);
        option->state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
        if (option->features & QStyleOptionViewItem::HasDisplay) option->text = shown(idx);
    }
    // The view hands the editor the cell again on every change of the cell,
    // and the program recolours the current cell on each message it handles:
    // once the user has typed, that would put the old text back over theirs.
    // Until then the editor follows the cell: Tab opens the next cell's
    // editor before the program has filled that cell (the ratio a row
    // computes as its current is left), and the empty editor would empty it.
    void setEditorData(QWidget* editor, const QModelIndex& idx) const override {
        auto* e = static_cast<QLineEdit*>(editor);
        if (editor->property("kitFilled").toBool() && e->text() != editor->property("kitText").toString()) return;
        const QString text = idx.data(Qt::EditRole).toString();
        editor->setProperty("kitFilled", true);
        editor->setProperty("kitText", text);
        if (e->text() != text) e->setText(text);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override {
        QString text = static_cast<QLineEdit*>(editor)->text();
        std::string why;
        if (!acceptable(*f_, idx.column() + 1, text, why)) return;
        model->setData(idx, text, Qt::EditRole);
        const_cast<GridDelegate*>(this)->changed(idx.column() + 1);
    }

private:
    struct Column {
        ColumnStyle style;
        bool styleStale = true, widthStale = true;
    };

    const ColumnStyle& styleOf(int32_t col) const {
        if (int32_t(columns_.size()) < col) columns_.resize(std::size_t(col));
        Column& c = columns_[std::size_t(col - 1)];
        if (c.styleStale) {
            QTableWidget* t = table(*f_);
            std::vector<Digits> digits;
            for (int r = 0; r < t->rowCount(); ++r) {
                QTableWidgetItem* it = t->item(r, col - 1);
                double v = 0;
                Digits d;
                if (it && digitsOf(it->text(), v, d)) digits.push_back(d);
            }
            c.style = chooseStyle(digits);
            c.styleStale = false;
        }
        return c.style;
    }

    // The column's own width, or more when a header or a cell needs it.
    int widthFor(int32_t col) const {
        QTableWidget* t = table(*f_);
        const GridColumn& gc = f_->columns[std::size_t(col - 1)];
        int w = widthOf(gc);
        if (gc.kind == CellCheckBox) return w;
        if (QTableWidgetItem* h = t->horizontalHeaderItem(col - 1))
            w = std::max(w, t->horizontalHeader()->fontMetrics().horizontalAdvance(h->text()) + 16);
        QStyleOptionViewItem opt;
        opt.initFrom(t->viewport());
        opt.font = t->font();
        opt.fontMetrics = QFontMetrics(opt.font);
        for (int r = 0; r < t->rowCount(); ++r) {
            QTableWidgetItem* it = t->item(r, col - 1);
            if (!it || it->text().isEmpty()) continue;
            // The cell's text and the grid line beside it.
            w = std::max(w, sizeHint(opt, t->model()->index(r, col - 1)).width() + 2);
        }
        return w;
    }

    FieldRec* f_;
    mutable std::vector<Column> columns_;
    bool refreshQueued_ = false;
};

GridDelegate* delegateOf(const FieldRec& f) { return static_cast<GridDelegate*>(table(f)->itemDelegate()); }

void columnChanged(FieldRec& f, int32_t col) { delegateOf(f)->changed(col); }

// Whether the user's input can go into the cells of a column: a column the
// user can only read (the row numbers, a column that does not apply) never
// holds the input.
bool takesInput(const FieldRec& f, int32_t col) {
    return col >= 1 && col <= int32_t(f.columns.size()) && columnState(f, col) == FieldEnabled;
}

// A key that begins a number: a digit, a sign or a decimal point, typed
// without Control, Alt or Meta.
bool startsNumber(const QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = e->text();
    return t.size() == 1 && (t[0].isDigit() || t[0] == u'.' || t[0] == u'-' || t[0] == u'+');
}

// The grid's table. Delete, and Backspace, on a cell that is not being
// edited empty it (in a cell being edited they are the editor's).
//
// The input moves only through cells the user can change: Tab goes on along
// the row and from its last such cell to the first one of the next row (Shift
// and Tab back the same way), the arrow and page keys pass over the columns
// the user can only read, and a click into such a column puts the input in
// the nearest cell of that row that takes it. Letters and digits typed where
// no cell takes them do nothing (they would jump to a row whose number starts
// with them). A number typed on a check box (the mask after a reading, where
// Tab stops) is the next reading: it goes into the cell Tab leads to past the
// boxes, rather than being lost.
class KitTable : public QTableWidget {
public:
    KitTable(FieldRec* f, QWidget* parent) : QTableWidget(parent), f_(f) {}

    // The cell nearest (ROW, COL) along its row, in the direction STEP
    // (+1 right, -1 left) first and then the other way, that takes input;
    // invalid when the row has none.
    QModelIndex inputCellNear(int row, int col, int step) const {
        for (int dir : {step, -step})
            for (int c = col; c >= 0 && c < columnCount(); c += dir)
                if (!isColumnHidden(c) && takesInput(*f_, c + 1)) return model()->index(row, c);
        return {};
    }

    // The cell Tab (STEP +1) or Shift and Tab (-1) leads to from CUR, past
    // the check boxes too with TEXT; CUR itself when there is none further on.
    QModelIndex tabFrom(const QModelIndex& cur, int step, bool text) const {
        int r = cur.row(), c = cur.column();
        for (;;) {
            c += step;
            if (c >= columnCount()) {
                c = 0;
                ++r;
            } else if (c < 0) {
                c = columnCount() - 1;
                --r;
            }
            if (r < 0 || r >= rowCount()) return cur;
            if (!isRowHidden(r) && !isColumnHidden(c) && takesInput(*f_, c + 1) &&
                !(text && columnKind(*f_, c + 1) == CellCheckBox))
                return model()->index(r, c);
        }
    }

protected:
    QModelIndex moveCursor(CursorAction a, Qt::KeyboardModifiers m) override {
        const QModelIndex cur = currentIndex();
        if (!cur.isValid()) return QTableWidget::moveCursor(a, m);
        if (a == MoveNext || a == MovePrevious) return tabFrom(cur, a == MoveNext ? 1 : -1, false);
        QModelIndex to = QTableWidget::moveCursor(a, m);
        if (!to.isValid() || takesInput(*f_, to.column() + 1)) return to;
        const int step = to.column() < cur.column() ? -1 : 1;
        const QModelIndex near = inputCellNear(to.row(), to.column(), step);
        // Left or right onto a column the user only reads: the input stays
        // where it is when no cell that takes it lies beyond.
        if (to.row() == cur.row() && near.isValid() && (near.column() - cur.column()) * step <= 0) return cur;
        return near.isValid() ? near : cur;
    }
    void keyboardSearch(const QString&) override {}
    void mousePressEvent(QMouseEvent* e) override {
        const QModelIndex at = indexAt(e->position().toPoint());
        if (at.isValid() && !takesInput(*f_, at.column() + 1)) {
            const QModelIndex near = inputCellNear(at.row(), at.column(), 1);
            if (near.isValid()) {
                setFocus(Qt::MouseFocusReason);
                setCurrentIndex(near);
            }
            e->accept();
            return;
        }
        // A press on a check box is the delegate's, which ticks the box on
        // the release and leaves the current cell where it was: the cell
        // clicked becomes current as any other cell clicked does.
        if (at.isValid() && columnKind(*f_, at.column() + 1) == CellCheckBox && at != currentIndex()) {
            setFocus(Qt::MouseFocusReason);
            setCurrentIndex(at);
        }
        QTableWidget::mousePressEvent(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        const bool erase = e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace;
        QTableWidgetItem* it = currentItem();
        if (erase && e->modifiers() == Qt::NoModifier && state() != EditingState) {
            if (it && (it->flags() & Qt::ItemIsEditable) && !it->text().isEmpty()) {
                it->setText(QString());
                static_cast<GridDelegate*>(itemDelegate())->changed(currentColumn() + 1);
            }
            e->accept();
            return;
        }
        const bool onbox = columnKind(*f_, currentColumn() + 1) == CellCheckBox;
        if (onbox && state() != EditingState && startsNumber(e)) {
            const QModelIndex to = tabFrom(currentIndex(), 1, true);
            if (to != currentIndex()) setCurrentIndex(to);
        }
        QTableWidget::keyPressEvent(e);
    }

private:
    FieldRec* f_;
};

void setupColumns(FieldRec& f) {
    QTableWidget* t = table(f);
    t->clearContents();
    t->setColumnCount(int(f.columns.size()));
    f.columnStates.assign(f.columns.size(), FieldEnabled);
    for (int i = 0; i < int(f.columns.size()); ++i) {
        t->setHorizontalHeaderItem(i, new QTableWidgetItem(toQ(trimRight(f.columns[std::size_t(i)].header))));
        t->setColumnWidth(i, widthOf(f.columns[std::size_t(i)]));
        t->setColumnHidden(i, false);
    }
    fillBoxes(f, 1);
    delegateOf(f)->changedAll();
}

void onCellChanged(DialogInst* d, int32_t grid, int prevRow, int prevCol, int row, int col) {
    if (!d || quiet()) return;
    auto pack = [](int c, int r) { return c < 0 || r < 0 ? 0 : KitGridCellPack(c + 1, r + 1); };
    if (d->currentField != grid) enterField(*d, grid);
    else postFieldChange(*d, grid, grid, pack(prevCol, prevRow), pack(col, row));
}

const std::initializer_list<int32_t> kGrid = {CtlGrid};

// The grid field of the current dialog and a column of it.
FieldRec* gridField(int32_t grid, const char* call) { return currentField(grid, call, kGrid); }

FieldRec* gridColumn(int32_t grid, int32_t col, const char* call) {
    FieldRec* f = gridField(grid, call);
    if (!f) return nullptr;
    if (col < 1 || col > table(*f)->columnCount()) {
        misuse(std::string(call) + ": grid " + std::to_string(grid) + " has no column " + std::to_string(col));
        return nullptr;
    }
    return f;
}

}  // namespace

QWidget* makeGrid(DialogInst& d, FieldRec& f, QWidget* parent) {
    auto* t = new KitTable(&f, parent);
    f.widget = t;
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->verticalHeader()->setVisible(false);
    t->verticalHeader()->setDefaultSectionSize(22);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    t->setItemDelegate(new GridDelegate(&f, t));
    f.columns = f.desc.columns;
    t->setRowCount(std::clamp(f.desc.rows, 0, kMaxRows));
    setupColumns(f);
    // A grid starts with its first cell current, as one the user has not
    // touched yet.
    if (t->rowCount() > 0 && t->columnCount() > 0) t->setCurrentCell(0, 0);
    DialogInst* dp = &d;
    int32_t grid = f.desc.id;
    QObject::connect(t, &QTableWidget::currentCellChanged, t, [dp, grid](int row, int col, int prow, int pcol) {
        onCellChanged(dp, grid, prow, pcol, row, col);
    });
    return t;
}

int32_t gridCurrentCell(const FieldRec& f) {
    QTableWidget* t = table(f);
    if (t->currentRow() < 0 || t->currentColumn() < 0) return 0;
    return KitGridCellPack(t->currentColumn() + 1, t->currentRow() + 1);
}

bool gridPickCell(DialogInst& d, FieldRec& f, int32_t col, int32_t row, std::string& why) {
    if (!inside(f, col, row)) {
        why = "there is no cell (" + std::to_string(col) + ", " + std::to_string(row) + ")";
        return false;
    }
    int32_t state = columnState(f, col);
    if (state == FieldHidden || state == FieldDisabled) {
        why = "column " + std::to_string(col) + " is " + (state == FieldHidden ? "hidden" : "disabled");
        return false;
    }
    // A click into a column the user can only read puts the input in the
    // nearest cell of the row that takes it, as the grid does.
    if (!takesInput(f, col)) {
        const QModelIndex near = static_cast<KitTable*>(table(f))->inputCellNear(row - 1, col - 1, 1);
        if (!near.isValid()) {
            why = "row " + std::to_string(row) + " has no cell that takes input";
            return false;
        }
        col = near.column() + 1;
    }
    enterField(d, f.desc.id);
    // The click that makes the cell current puts the input in the grid.
    table(f)->setFocus(Qt::MouseFocusReason);
    table(f)->setCurrentCell(row - 1, col - 1);
    return true;
}

bool gridEditCell(DialogInst& d, FieldRec& f, int32_t col, int32_t row, std::string_view text, std::string& why) {
    // A grid not on the screen (a modal dialog answered before it shows)
    // takes the box as the program puts it.
    if (!inside(f, col, row) || columnKind(f, col) != CellCheckBox || (text != "0" && text != "1") ||
        cellTicked(f, col, row) == (text == "1") || !table(f)->isVisible())
        return gridPickCell(d, f, col, row, why) && gridTypeCell(f, col, row, text, why);
    if (columnState(f, col) != FieldEnabled) {
        why = "column " + std::to_string(col) + " cannot be edited";
        return false;
    }
    // One click on the box, where the user clicks it: the grid alone decides
    // what the click does to the box and to the current cell.
    QTableWidget* t = table(f);
    const QModelIndex idx = t->model()->index(row - 1, col - 1);
    t->scrollTo(idx);
    QStyleOptionViewItem opt;
    opt.initFrom(t->viewport());
    opt.rect = t->visualRect(idx);
    delegateOf(f)->initStyleOption(&opt, idx);
    const QPointF at = t->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, t).center();
    enterField(d, f.desc.id);
    t->setFocus(Qt::MouseFocusReason);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(type, at, t->viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(t->viewport(), &e);
    }
    if (cellTicked(f, col, row) != (text == "1")) {
        why = "the click at cell (" + std::to_string(col) + ", " + std::to_string(row) + ") missed its box";
        return false;
    }
    return true;
}

bool gridTypeCell(FieldRec& f, int32_t col, int32_t row, std::string_view text, std::string& why) {
    if (columnState(f, col) != FieldEnabled) {
        why = "column " + std::to_string(col) + " cannot be edited";
        return false;
    }
    if (columnKind(f, col) == CellCheckBox) {
        if (text != "0" && text != "1") {
            why = "a check-box cell takes \"1\" or \"0\"";
            return false;
        }
        setBox(f, col, row, text == "1");
        return true;
    }
    QString q = toQ(text);
    if (!acceptable(f, col, q, why)) return false;
    setText(f, col, row, q);
    return true;
}

std::string gridCellText(const FieldRec& f, int32_t col, int32_t row) {
    if (columnKind(f, col) == CellCheckBox) return inside(f, col, row) ? (cellTicked(f, col, row) ? "1" : "0") : "";
    QByteArray b = textOf(f, col, row).toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

std::string gridContents(const FieldRec& f) {
    QTableWidget* t = table(f);
    std::string out;
    for (int32_t r = 1; r <= t->rowCount(); ++r)
        for (int32_t c = 1; c <= t->columnCount(); ++c) {
            const QTableWidgetItem* it = t->item(r - 1, c - 1);
            if (!it) continue;
            std::string v;
            if (columnKind(f, c) == CellCheckBox) {
                if (!cellTicked(f, c, r)) continue;
                v = "x";
            } else if (it->text().isEmpty()) {
                continue;
            } else if (double n = 0; columnKind(f, c) == CellReal && valid(f, c, r)) {
                // To six digits: a number the program works out again from
                // the same readings is the same number.
                v = numberText(double(realOf(f, c, r)), std::chars_format::general, 6);
            } else if (columnKind(f, c) == CellInteger && number(f, c, r, n)) {
                v = numberText(n, std::chars_format::general, 17);
            } else {
                QByteArray b = it->text().toUtf8();
                v.assign(b.constData(), std::size_t(b.size()));
            }
            out += std::to_string(c) + "," + std::to_string(r) + ":" + v + ";";
        }
    // What the user is typing into a cell is not in the cell yet.
    const QString now = t->currentItem() ? t->currentItem()->text() : QString();
    for (const QLineEdit* e : t->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible() && e->text() != now) {
            QByteArray b = e->text().toUtf8();
            out += "editing " + std::to_string(t->currentColumn() + 1) + "," + std::to_string(t->currentRow() + 1) +
                   ":" + std::string(b.constData(), std::size_t(b.size()));
        }
    return out;
}

std::string gridHeader(const FieldRec& f, int32_t col) {
    QTableWidget* t = table(f);
    if (col < 1 || col > t->columnCount() || !t->horizontalHeaderItem(col - 1)) return {};
    QByteArray b = t->horizontalHeaderItem(col - 1)->text().toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

void gridCellColours(const FieldRec& f, int32_t col, int32_t row, int32_t& text, int32_t& background) {
    text = background = -1;
    if (!inside(f, col, row)) return;
    QTableWidgetItem* it = item(f, col, row, false);
    if (!it) return;
    QVariant fg = it->data(Qt::ForegroundRole), bg = it->data(Qt::BackgroundRole);
    if (fg.isValid()) text = int32_t(fg.value<QBrush>().color().rgb() & 0xFFFFFFu);
    if (bg.isValid()) background = int32_t(bg.value<QBrush>().color().rgb() & 0xFFFFFFu);
}

}  // namespace detail

using namespace detail;

void WGridRows(int32_t grid, int32_t rows) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridRows");
    if (!f) return;
    Quiet q;
    QTableWidget* t = table(*f);
    int32_t old = t->rowCount();
    t->setRowCount(std::clamp(rows, 0, kMaxRows));
    if (t->rowCount() > old) fillBoxes(*f, old + 1);
    if (t->currentRow() < 0 && t->rowCount() > 0 && t->columnCount() > 0) t->setCurrentCell(0, 0);
}

void WGridColumns(int32_t grid, int32_t count, const int32_t* templates) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridColumns");
    if (!f) return;
    Quiet q;
    std::vector<GridColumn> cols;
    for (int32_t i = 0; i < std::max(0, count); ++i) {
        int32_t t = templates ? templates[i] : 0;
        if (t >= 1 && t <= int32_t(f->desc.columns.size())) {
            cols.push_back(f->desc.columns[std::size_t(t - 1)]);
        } else {
            misuse("WGridColumns: grid " + std::to_string(grid) + " has no template column " + std::to_string(t));
            cols.push_back(GridColumn{});
        }
    }
    f->columns = cols;
    setupColumns(*f);
}

void WGridColumns(int32_t grid, const std::vector<int32_t>& templates) {
    if (!detail::onWindowThread(__func__)) return;
    WGridColumns(grid, int32_t(templates.size()), templates.data());
}

void WGridLabelColumn(int32_t grid, int32_t column, std::string_view text) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridColumn(grid, column, "WGridLabelColumn");
    if (!f) return;
    table(*f)->setHorizontalHeaderItem(column - 1, new QTableWidgetItem(toQ(trimRight(text))));
}

void WGridState(int32_t grid, int32_t column, int32_t state) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridColumn(grid, column, "WGridState");
    if (!f || state < FieldDisabled || state > FieldHidden) return;
    Quiet q;
    f->columnStates[std::size_t(column - 1)] = state;
    QTableWidget* t = table(*f);
    t->setColumnHidden(column - 1, state == FieldHidden);
    for (int r = 0; r < t->rowCount(); ++r)
        if (QTableWidgetItem* it = t->item(r, column - 1)) it->setFlags(flagsFor(*f, column));
}

namespace {

// Rows 1..count of a text column from `text(i)` (0-based), the rows below emptied.
template <class Text>
void putColumn(int32_t grid, int32_t column, bool haveValues, int32_t count, const char* call, Text text) {
    FieldRec* f = gridColumn(grid, column, call);
    if (!f) return;
    Quiet q;
    int32_t rows = table(*f)->rowCount();
    int32_t n = std::clamp(haveValues ? count : 0, 0, rows);
    for (int32_t r = 1; r <= n; ++r) setText(*f, column, r, text(r - 1));
    for (int32_t r = n + 1; r <= rows; ++r) clearCell(*f, column, r);
}

}  // namespace

void WGridPutReal(int32_t grid, int32_t column, const float* values, int32_t count, std::string_view format) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridColumn(grid, column, "WGridPutReal");
    if (!f) return;
    Quiet q;
    int32_t rows = table(*f)->rowCount();
    int32_t n = std::clamp(values ? count : 0, 0, rows);
    for (int32_t r = 1; r <= n; ++r) setReal(*f, column, r, values[r - 1], toQ(formatReal(values[r - 1], format)));
    for (int32_t r = n + 1; r <= rows; ++r) clearCell(*f, column, r);
}

void WGridPutInteger(int32_t grid, int32_t column, const int32_t* values, int32_t count) {
    if (!detail::onWindowThread(__func__)) return;
    putColumn(grid, column, values != nullptr, count, "WGridPutInteger",
              [&](int32_t i) { return QString::number(values[i]); });
}

void WGridPutCheckBox(int32_t grid, int32_t column, const int32_t* values, int32_t count) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridColumn(grid, column, "WGridPutCheckBox");
    if (!f) return;
    Quiet q;
    int32_t rows = table(*f)->rowCount();
    int32_t n = std::clamp(values ? count : 0, 0, rows);
    for (int32_t r = 1; r <= rows; ++r) setBox(*f, column, r, r <= n && values[r - 1] != 0);
}

void WGridPutCellReal(int32_t grid, int32_t column, int32_t row, float value, std::string_view format) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridPutCellReal");
    if (!f) return;
    Quiet q;
    setReal(*f, column, row, value, toQ(formatReal(value, format)));
}

void WGridPutCellString(int32_t grid, int32_t column, int32_t row, std::string_view text) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridPutCellString");
    if (!f) return;
    Quiet q;
    setText(*f, column, row, toQ(text));
}

void WGridGetCellReal(int32_t grid, int32_t column, int32_t row, float& value) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridGetCellReal");
    value = f ? realOf(*f, column, row) : KitUnsetReal;
}

void WGridGetCellCheckBox(int32_t grid, int32_t column, int32_t row, int32_t& state) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridGetCellCheckBox");
    state = f && cellTicked(*f, column, row) ? 1 : 0;
}

void WGridGetCellString(int32_t grid, int32_t column, int32_t row, std::string& text) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridGetCellString");
    text = f ? gridCellText(*f, column, row) : std::string();
}

void WGridClearCell(int32_t grid, int32_t column, int32_t row) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridClearCell");
    if (!f) return;
    Quiet q;
    clearCell(*f, column, row);
}

int32_t WInfoGridCell(int32_t grid, int32_t column, int32_t row, int32_t code) {
    if (!detail::onWindowThread(__func__)) return 0;
    FieldRec* f = gridField(grid, "WInfoGridCell");
    if (!f || code != 1) return 0;
    return valid(*f, column, row) ? 1 : 0;
}

void WGridSetCell(int32_t grid, int32_t column, int32_t row) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridSetCell");
    if (!f || !inside(*f, column, row)) return;
    Quiet q;
    table(*f)->setCurrentCell(row - 1, column - 1);
    // The input goes where the program points the user (after a message box
    // that named the cell, too): what the user types next lands in the cell.
    WDialogSetField(grid);
}

void WGridColourCell(int32_t grid, int32_t column, int32_t row, int32_t text, int32_t background) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "WGridColourCell");
    if (!f || !inside(*f, column, row)) return;
    Quiet q;
    QTableWidgetItem* it = item(*f, column, row, true);
    auto colour = [](int32_t rgb) { return QBrush(QColor(QRgb(0xFF000000u | (uint32_t(rgb) & 0xFFFFFFu)))); };
    if (text < 0) it->setData(Qt::ForegroundRole, QVariant());
    else it->setForeground(colour(text));
    if (background < 0) it->setData(Qt::BackgroundRole, QVariant());
    else it->setBackground(colour(background));
}

int32_t KitGridInfo(int32_t grid, int32_t code) {
    if (!detail::onWindowThread(__func__)) return 0;
    FieldRec* f = gridField(grid, "KitGridInfo");
    if (!f) return 0;
    QTableWidget* t = table(*f);
    switch (code) {
    case 1: return t->rowCount();
    case 2: return t->columnCount();
    case 4: return t->currentRow() < 0 ? 0 : t->currentColumn() + 1;
    case 5: return t->currentColumn() < 0 ? 0 : t->currentRow() + 1;
    default: return 0;
    }
}

void KitGridGetRealColumn(int32_t grid, int32_t column, float* values, int32_t count) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "KitGridGetRealColumn");
    for (int32_t r = 1; values && r <= count; ++r) values[r - 1] = f ? realOf(*f, column, r) : KitUnsetReal;
}

void KitGridGetIntegerColumn(int32_t grid, int32_t column, int32_t* values, int32_t count) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "KitGridGetIntegerColumn");
    for (int32_t r = 1; values && r <= count; ++r) values[r - 1] = f ? integerOf(*f, column, r) : KitUnsetInteger;
}

void KitGridGetCheckColumn(int32_t grid, int32_t column, int32_t* values, int32_t count) {
    if (!detail::onWindowThread(__func__)) return;
    FieldRec* f = gridField(grid, "KitGridGetCheckColumn");
    for (int32_t r = 1; values && r <= count; ++r) values[r - 1] = f && cellTicked(*f, column, r) ? 1 : 0;
}

void KitGridCellSplit(int32_t packed, int32_t& column, int32_t& row) {
    uint32_t p = uint32_t(packed);
    column = int32_t(p >> 18);
    row = int32_t(p & uint32_t(kMaxRows));
}

int32_t KitGridCellPack(int32_t column, int32_t row) {
    return int32_t((uint32_t(column) << 18) | (uint32_t(row) & uint32_t(kMaxRows)));
}

// ---- test read-back -----------------------------------------------------------------

namespace test {
namespace {

FieldRec* gridOf(int32_t dialog, int32_t grid) {
    int32_t page = 0;
    DialogInst* d = loadedDialog(dialog, &page);
    FieldRec* f = d ? findField(*d, page, grid) : nullptr;
    return f && f->desc.kind == CtlGrid ? f : nullptr;
}

}  // namespace

bool typeInCellEditor(int32_t dialog, int32_t grid, int32_t column, int32_t row, std::string_view text) {
    DialogInst* d = nullptr;
    FieldRec* f = userField(dialog, grid, "typeInCellEditor", &d, true);
    if (!f) return false;
    std::string why;
    if (f->desc.kind != CtlGrid || !messagesLive(*d)) why = "no grid of a dialog shown modeless";
    else if (!takesInput(*f, column))
        why = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") opens no editor";
    else if (gridPickCell(*d, *f, column, row, why)) {
        QTableWidget* t = table(*f);
        t->edit(t->model()->index(row - 1, column - 1));
        const QList<QLineEdit*> editors = t->viewport()->findChildren<QLineEdit*>();
        for (QLineEdit* e : editors)
            if (e->isVisible()) {
                e->setText(toQ(text));
                return true;
            }
        why = "cell (" + std::to_string(column) + ", " + std::to_string(row) + ") opens no editor";
    }
    fail("typeInCellEditor: grid " + std::to_string(grid) + ": " + why);
    return false;
}

std::string cellText(int32_t dialog, int32_t grid, int32_t column, int32_t row) {
    FieldRec* f = gridOf(dialog, grid);
    return f ? gridCellText(*f, column, row) : std::string();
}

bool cellNumber(int32_t dialog, int32_t grid, int32_t column, int32_t row, float& value) {
    FieldRec* f = gridOf(dialog, grid);
    if (!f || !inside(*f, column, row) || columnKind(*f, column) == CellCheckBox || !valid(*f, column, row)) return false;
    value = realOf(*f, column, row);
    return true;
}

std::string cellShown(int32_t dialog, int32_t grid, int32_t column, int32_t row) {
    FieldRec* f = gridOf(dialog, grid);
    if (!f || !inside(*f, column, row)) return {};
    GridDelegate* g = delegateOf(*f);
    g->refresh();
    QTableWidget* t = table(*f);
    QStyleOptionViewItem opt;
    opt.initFrom(t->viewport());
    opt.font = t->font();
    opt.fontMetrics = QFontMetrics(opt.font);
    opt.textElideMode = t->textElideMode();
    // The cell less the grid line, as the table hands it to the delegate.
    opt.rect = QRect(0, 0, t->columnWidth(column - 1) - 1, t->rowHeight(row - 1) - 1);
    g->initStyleOption(&opt, t->model()->index(row - 1, column - 1));
    // The style draws the text within its margins, cut short with an ellipsis
    // where it does not fit.
    QStyle* st = t->style();
    const int margin = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1;
    const int room = st->subElementRect(QStyle::SE_ItemViewItemText, &opt, t).width() - 2 * margin;
    QByteArray b = opt.fontMetrics.elidedText(opt.text, opt.textElideMode, room).toUtf8();
    return std::string(b.constData(), std::size_t(b.size()));
}

std::string columnHeader(int32_t dialog, int32_t grid, int32_t column) {
    FieldRec* f = gridOf(dialog, grid);
    return f ? gridHeader(*f, column) : std::string();
}

void cellColours(int32_t dialog, int32_t grid, int32_t column, int32_t row, int32_t& text, int32_t& background) {
    text = background = -1;
    if (FieldRec* f = gridOf(dialog, grid)) gridCellColours(*f, column, row, text, background);
}

int32_t columnState(int32_t dialog, int32_t grid, int32_t column) {
    FieldRec* f = gridOf(dialog, grid);
    if (!f || column < 1 || column > int32_t(f->columnStates.size())) return -1;
    return f->columnStates[std::size_t(column - 1)];
}

}  // namespace test
}  // namespace kit
