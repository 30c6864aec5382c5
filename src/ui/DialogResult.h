#pragma once
// How a dialog answers the one who opened it: true for the OK button, false
// for the cancel button.
namespace Spider {

class IDialogResult {
public:
    virtual ~IDialogResult() = default;
    virtual void ReturnDialogResult(bool isOk) = 0;
};

}  // namespace Spider
