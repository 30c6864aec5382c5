#pragma once
// The row of a dialog's buttons: its shown buttons share its width in equal
// parts, a spacing apart, and take its whole height. The dialog sets the
// row's side insets by the number of shown buttons.
#include "engine/View.h"

namespace Spider {

class DialogButtonRow : public engine::View {
public:
    explicit DialogButtonRow(std::string name = "btnsBox") : View(std::move(name)) {}
    float spacing = 20;
    // The active children, left to right.
    int ShownCount() const;
    void LateLayout() override;
};

}  // namespace Spider
