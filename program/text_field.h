#pragma once
// A one-line text field of the main window: the operand fields Edit1 to Edit7 and the
// shared status and output line Edit8.

#include <string>

namespace veltrix {

class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string text() const = 0;
    virtual void setText(const std::string& text) = 0;
    // Appends and brings the end of the text into view.
    virtual void append(const std::string& more) { setText(text() + more); }
    // Puts the text on the screen now, for a handler that keeps the window busy.
    virtual void showNow() {}
};

class MemoryTextField : public TextField {
public:
    explicit MemoryTextField(std::string text = {}) : text_(std::move(text)) {}
    std::string text() const override { return text_; }
    void setText(const std::string& text) override { text_ = text; }

private:
    std::string text_;
};

} // namespace veltrix
