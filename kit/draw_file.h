// The common part of the graphics-file writers: a page of primitives kept
// until the file is finished, runs of connected strokes, fills cut into
// triangles, and the safe replacement of the file on disk.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "kit/draw_device.h"

namespace kit {

// A graphics file's device (DXF, CGM, WMF): keeps the page's primitives and writes the file at the
// finish.
class FileDevice : public Recorder {
public:
    explicit FileDevice(std::string path) : Recorder(10000, 8000), path_(std::move(path)) {}
    // Clearing the area starts the picture afresh.
    void clear(uint32_t) override { prims.clear(); }
    // Renders the picture and saves it through the one save routine (an old
    // file is only replaced by a complete new one); its result.
    SaveResult finish() override;
    // The file the picture is written to.
    std::string target() const override { return path_; }

    // A polyline of connected strokes drawn with one pen.
    struct Run {
        std::vector<PlotPoint> pts;
        DrawPen pen;
    };
    // The strokes from prims[i] on that join end to start with the same pen;
    // i is left at the first primitive after the run.
    Run take_run(std::size_t& i) const;

protected:
    virtual std::string render() = 0;
    std::string path_;
    bool done_ = false;
    SaveResult result_ = SaveResult::Saved;
};

// Cuts a simple polygon into triangles (ear clipping; a fan when the outline
// crosses itself).
std::vector<std::array<PlotPoint, 3>> Triangulate(const std::vector<PlotPoint>& poly);

}  // namespace kit
