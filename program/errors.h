#pragma once
// Errors that end a handler. The application shows their message in a message box
// and goes on; nothing below the window catches them.

#include <stdexcept>
#include <string>

namespace veltrix {

// A failed strict number conversion: "\"$ZZ\" is an invalid integer".
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& offendingText)
        : std::runtime_error(messageFor(offendingText)), text_(offendingText) {}
    const std::string& offendingText() const { return text_; }
    // The whole message: what() ends at a zero byte of the offending text.
    std::string message() const { return messageFor(text_); }

private:
    static std::string messageFor(const std::string& text) {
        return "\"" + text + "\" is an invalid integer";
    }

public:
private:
    std::string text_;
};

// A label number that is not an index of the label table (0 to 255).
class LabelRangeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A read or write that broke after the file was opened.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace veltrix
