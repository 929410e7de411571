// The printer device: pages of a print job through Qt's printing, on the
// printer the user set up, or into a PDF file; and the printer set-up itself.
#include <QBuffer>
#include <QDir>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "kit/draw.h"
#include "kit/draw_text.h"
#include "kit/draw_writers.h"
#include "kit/kit_detail.h"
#include "kit/kit_test.h"
#include "kitbase/kit_fileio.h"

namespace kit {

namespace {

// The printer set-up the user last confirmed; the jobs after it print there.
struct PrinterSetup {
    // Made by get on first use, at high resolution; ResetPrinterSetup drops it.
    std::unique_ptr<QPrinter> printer;
    // Set only when WHardcopyOptions ends with code 1; only then does a new PrinterDevice use the
    // set-up printer.
    bool chosen = false;

    QPrinter& get() {
        if (!printer) printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer;
    }
};
PrinterSetup g_setup;

class PrinterDevice : public DrawDevice {
public:
    // to_pdf sends the job to a PDF at pdf_path. A confirmed set-up that prints to PDF writes to
    // its own file name, or to pdf_path when that name is empty. With no confirmed set-up and no
    // default printer, the job also falls back to a PDF at pdf_path.
    PrinterDevice(const std::string& pdf_path, bool to_pdf) {
        QPrinter* chosen = (!to_pdf && g_setup.chosen) ? &g_setup.get() : nullptr;
        bool pdf = to_pdf;
        if (chosen && chosen->outputFormat() == QPrinter::PdfFormat) {
            pdf = true;
            const QString file = chosen->outputFileName();
            pdf_ = file.isEmpty() ? pdf_path : detail::pathFromQ(file);
        } else if (!chosen && !to_pdf && QPrinterInfo::defaultPrinter().isNull()) {
            pdf = true;
        }
        if (pdf && pdf_.empty()) pdf_ = pdf_path;
        // A chosen printer prints on its own settings; otherwise a printer
        // object of our own gives the default printer, or the page and
        // resolution of the PDF.
        if (chosen) {
            printer_ = chosen;
        } else {
            own_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer_ = own_.get();
        }
        // Without full page, the layout's paint rectangle is the printable area, which remap
        // scales the plot units into.
        printer_->setFullPage(false);
        if (pdf) {
            // The PDF is made in memory, on the printer's page and resolution,
            // and saved as any other file when complete.
            bytes_.open(QIODevice::WriteOnly);
            // In PDF mode the pages are painted on the writer, whose bytes collect in bytes_ until
            // finish saves them.
            writer_ = std::make_unique<QPdfWriter>(&bytes_);
            writer_->setResolution(printer_->resolution());
            writer_->setPageLayout(printer_->pageLayout());
            page_device_ = writer_.get();
        } else {
            page_device_ = printer_;
        }
    }
    // A job dropped without finish still ends its painter and saves its PDF here.
    ~PrinterDevice() override { finish(); }

    void begin_page(bool portrait) override {
        if (failed_) return;
        // The orientation is set before begin or newPage so that the page about to start takes it.
        page_device_->setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
        if (!started_) {
            started_ = true;
            // The first page begins the painter and later pages start a new page; a failure sets
            // failed_, after which begin_page returns at once and finish reports NotWritten.
            if (!p_.begin(page_device_)) {
                failed_ = true;
                return;
            }
        } else if (!page_device_->newPage()) {
            failed_ = true;
            return;
        }
        // The page size depends on the orientation, so the transform is recomputed before the page
        // is painted white.
        remap();
        clear(0xFFFFFF);
    }

    SaveResult finish() override {
        if (finished_) return result_;
        finished_ = true;
        // A painter that fails to end counts as a failed job.
        if (started_ && p_.isActive() && !p_.end()) failed_ = true;
        if (failed_) {
            result_ = SaveResult::NotWritten;
        } else if (writer_ && started_) {
            const QByteArray& pdf = bytes_.data();
            result_ = KitSaveBytes(pdf_, std::string_view(pdf.constData(), std::size_t(pdf.size())));
        }
        return result_;
    }

    std::string target() const override { return writer_ ? pdf_ : std::string(); }

    void set_units(const PlotUnits& u) override {
        DrawDevice::set_units(u);
        remap();
    }

    void clear(uint32_t rgb) override {
        // Until the first begin_page the painter is inactive, so drawing calls do nothing.
        if (!p_.isActive()) return;
        p_.fillRect(page_, QColor::fromRgb(QRgb(0xFF000000u | rgb)));
    }

    void line(float x1, float y1, float x2, float y2, const DrawPen& pen) override {
        if (!p_.isActive()) return;
        QPointF a(ax_ + bx_ * x1, ay_ + by_ * y1), b(ax_ + bx_ * x2, ay_ + by_ * y2);
        if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y())) return;
        p_.setPen(qpen(pen));
        p_.drawLine(a, b);
    }

    void fill(const std::vector<PlotPoint>& pts, const DrawPen& pen) override {
        if (!p_.isActive() || pts.size() < 3) return;
        QPolygonF poly;
        for (const PlotPoint& q : pts) poly << QPointF(ax_ + bx_ * q.x, ay_ + by_ * q.y);
        p_.setPen(Qt::NoPen);
        p_.setBrush(QColor::fromRgb(QRgb(0xFF000000u | pen.rgb)));
        p_.drawPolygon(poly);
    }

    void text(float x, float y, std::string_view s, const DrawFont& font, const DrawPen& pen) override {
        if (!p_.isActive()) return;
        drawtext::paint(p_, ax_, bx_, ay_, by_, x, y, s, font, pen.rgb);
    }

    int width_px() const override { return std::max(1, int(page_.width())); }
    int height_px() const override { return std::max(1, int(page_.height())); }

private:
    // In PDF mode this is the writer's resolution, which the constructor copied from the printer.
    int resolution() const { return writer_ ? writer_->resolution() : printer_->resolution(); }

    QPen qpen(const DrawPen& pen) const {
        QPen q(QColor::fromRgb(QRgb(0xFF000000u | pen.rgb)));
        // hardcopy_width is in thousandths of an inch, so 5 at 1200 dots per inch gives 6 pixels;
        // it is never under one pixel.
        q.setWidthF(std::max(1.0, pen.hardcopy_width / 1000.0 * resolution()));
        q.setCapStyle(Qt::RoundCap);
        q.setJoinStyle(Qt::RoundJoin);
        return q;
    }

    // The plot units fill the printable area as far as they can without
    // distortion, centred on the page.
    void remap() {
        // Example: a 9000 by 6000 pixel page with units 0..10 by 0..5 gives s = min(900, 1200) =
        // 900, ax_ = 0 and ay_ = 5250, so y runs from 5250 down to 750, centred on row 3000.
        QRect r = page_device_->pageLayout().paintRectPixels(resolution());
        page_ = QRectF(0, 0, r.width(), r.height());
        double uw = units_.x2 - units_.x1, uh = units_.y2 - units_.y1;
        // With a zero-size range, page_ still changes but the previous scale and offset stay.
        if (uw == 0 || uh == 0) return;
        double s = std::min(page_.width() / std::fabs(uw), page_.height() / std::fabs(uh));
        // A reversed range keeps its direction through the sign of the scale.
        bx_ = uw > 0 ? s : -s;
        by_ = uh > 0 ? -s : s;
        double cx = page_.width() / 2, cy = page_.height() / 2;
        ax_ = cx - bx_ * (units_.x1 + units_.x2) / 2;
        ay_ = cy - by_ * (units_.y1 + units_.y2) / 2;
    }

    std::unique_ptr<QPrinter> own_;
    QPrinter* printer_ = nullptr;
    // The PDF's writer and the bytes it writes, when the pages go to a file.
    QBuffer bytes_;
    std::unique_ptr<QPdfWriter> writer_;
    QPagedPaintDevice* page_device_ = nullptr;
    QPainter p_;
    QRectF page_;
    std::string pdf_;
    bool started_ = false, failed_ = false, finished_ = false;
    SaveResult result_ = SaveResult::Saved;
    double ax_ = 0, bx_ = 1, ay_ = 0, by_ = -1;
};

// Runs the system's print dialog on the set-up printer; with a scripted PDF
// file (a live test) that file is chosen and the dialog accepted as soon as
// it runs.
bool runPrintDialog(QPrinter& printer, const QString* pdf) {
    QPrintDialog dlg(&printer, detail::promptParent());
    dlg.setWindowTitle(QStringLiteral("Print"));
    if (pdf) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*pdf);
        // The zero-delay timer fires once exec runs its event loop and accepts the dialog, with
        // the printer already set to the PDF file.
        QTimer::singleShot(0, &dlg, [&dlg] { dlg.accept(); });
    }
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace

std::unique_ptr<DrawDevice> MakePrinterDevice(const std::string& pdf_path, bool to_pdf) {
    // Off the window thread no device is made and the caller gets nullptr.
    if (!detail::onWindowThread(__func__)) return nullptr;
    drawtext::ensure_gui_app();
    return std::make_unique<PrinterDevice>(pdf_path, to_pdf);
}

void ResetPrinterSetup() {
    if (!detail::onWindowThread(__func__)) return;
    g_setup.chosen = false;
    // The next get makes a fresh printer with default settings.
    g_setup.printer.reset();
}

void WHardcopyOptions() {
    if (!detail::onWindowThread("the print dialog")) {
        detail::setCommonExit(2);
        return;
    }
    drawtext::ensure_gui_app();
    QPrinter& printer = g_setup.get();
    // 1 means a confirmed set-up and 2 means cancelled or failed; either way it ends as the common
    // exit code.
    int32_t code = 2;
    if (test::enabled()) {
        test::Prompt shown;
        shown.kind = test::Prompt::Printer;
        shown.caption = "Print";
        shown.over = detail::promptOver();
        detail::Answer a;
        if (detail::takeAnswer(shown, a) && a.code == 1) {
            // A scripted answer's text is a path, resolved against the current directory.
            const QString pdf = QDir::cleanPath(QDir::current().absoluteFilePath(detail::pathToQ(a.text)));
            code = 1;
            // A live test runs the real dialog and checks that it kept the file; otherwise the
            // printer is set to the file directly.
            if (test::live() && detail::haveGui()) {
                if (!runPrintDialog(printer, &pdf) || printer.outputFormat() != QPrinter::PdfFormat ||
                    printer.outputFileName() != pdf) {
                    detail::fail("the live print dialog did not take the scripted PDF file");
                    code = 2;
                }
            } else {
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
            }
        }
        detail::setLastPromptExit(code);
    } else if (detail::haveGui()) {
        code = runPrintDialog(printer, nullptr) ? 1 : 2;
    } else {
        // With neither a test nor a window system, code stays 2 and the set-up is left as it was.
        std::fprintf(stderr, "Print: no window system for the print dialog\n");
    }
    // Only a confirmed set-up marks the printer as chosen; a cancel leaves any earlier choice in
    // force.
    if (code == 1) g_setup.chosen = true;
    detail::setCommonExit(code);
}

}  // namespace kit
