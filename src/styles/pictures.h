#pragma once

// The program's pictures, drawn from their SVG files into pixels when the program is built
// (tools/iconraster), every picture at every size of one list (src/styles/CMakeLists.txt).

#include <QtGlobal>

#include <span>

namespace styles {

struct Picture {
    const char16_t *name; // the SVG's name without ".svg" ("clock", "velmarrozedide")
    int size; // width and height in pixels
    const quint32 *pixels; // premultiplied ARGB32, row after row, size * size of them
};

std::span<const Picture> pictures();

} // namespace styles
