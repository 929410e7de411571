// Makers of the hard-copy devices: the printer and the graphics-file writers.
#pragma once

#include <memory>
#include <string>

#include "kit/draw_device.h"

namespace kit {

// A printer job on the system's default printer, or into the PDF file pdf_path
// when to_pdf is true or no printer is set up.
std::unique_ptr<DrawDevice> MakePrinterDevice(const std::string& pdf_path, bool to_pdf);
// AutoCAD DXF (release 12 text form).
std::unique_ptr<DrawDevice> MakeDxfWriter(const std::string& path);
// Computer Graphics Metafile, binary encoding.
std::unique_ptr<DrawDevice> MakeCgmWriter(const std::string& path);
// Windows metafile with the placeable header.
std::unique_ptr<DrawDevice> MakeWmfWriter(const std::string& path);

}  // namespace kit
