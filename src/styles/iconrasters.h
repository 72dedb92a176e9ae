#pragma once

// The pictures the windows draw at start-up, drawn from their SVG files when the program is
// built (tools/iconraster), so that start-up reads no SVG and loads no SVG renderer.

#include <QtGlobal>

#include <span>

namespace styles {

struct IconRaster {
    const char16_t *path; // the SVG it was drawn from, as a resource path (":/icons/clock.svg")
    int size; // the square pixmap size it answers
    int width; // the drawing's size within it, its aspect kept
    int height;
    const quint32 *pixels; // premultiplied ARGB32, row after row, width * height of them
};

std::span<const IconRaster> iconRasters();

} // namespace styles
