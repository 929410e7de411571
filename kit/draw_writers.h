// Makers of the hard-copy devices: the printer and the graphics-file writers.
#pragma once

#include <memory>
#include <string>

#include "kit/draw_device.h"

namespace kit {

// A printer job: into the PDF file pdf_path when to_pdf is true; otherwise
// where the last printer set-up (WHardcopyOptions) said, a printer or a PDF
// file; without a set-up on the system's default printer, or into pdf_path
// when there is none.
std::unique_ptr<DrawDevice> MakePrinterDevice(const std::string& pdf_path, bool to_pdf);
// Forgets the printer set-up.
void ResetPrinterSetup();
// AutoCAD DXF (release 12 text form).
std::unique_ptr<DrawDevice> MakeDxfWriter(const std::string& path);
// Computer Graphics Metafile, binary encoding.
std::unique_ptr<DrawDevice> MakeCgmWriter(const std::string& path);
// Windows metafile with the placeable header.
std::unique_ptr<DrawDevice> MakeWmfWriter(const std::string& path);

}  // namespace kit
