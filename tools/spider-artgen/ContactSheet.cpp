#include "ContactSheet.h"

#include <algorithm>

#include "Paint.h"

namespace artgen {

bool WriteContactSheet(const std::vector<std::string>& paths, const std::string& sheet, std::string& error,
                       int cellWidth) {
    constexpr int kColumns = 13;
    const int kCellW = std::max(8, cellWidth), kCellH = kCellW * 7 / 5, kGap = std::max(2, kCellW / 20);
    const int rows = static_cast<int>((paths.size() + kColumns - 1) / kColumns);
    Canvas canvas(kColumns * (kCellW + kGap) + kGap, std::max(1, rows) * (kCellH + kGap) + kGap);
    cairo_t* cr = canvas.cr();
    // A mid-green table, so light and dark pictures both show their edges.
    SetColor(cr, Hex("#2f6f4a"));
    cairo_paint(cr);
    for (size_t i = 0; i < paths.size(); ++i) {
        cairo_surface_t* pic = cairo_image_surface_create_from_png(paths[i].c_str());
        if (cairo_surface_status(pic) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(pic);
            error = "cannot read " + paths[i];
            return false;
        }
        const double w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        const double scale = std::min(kCellW / w, kCellH / h);
        const double x =
            kGap + static_cast<double>(i % kColumns) * (kCellW + kGap) + (kCellW - w * scale) / 2;
        const double y =
            kGap + static_cast<double>(i / kColumns) * (kCellH + kGap) + (kCellH - h * scale) / 2;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
    }
    try {
        canvas.WritePng(sheet);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace artgen
