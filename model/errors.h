// The error classes of the program. Every failure the user can meet is one of
// these; the window's error report shows its message.
#pragma once

#include <exception>
#include <string>

#include "texts.h"

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// A text that was to be read as a number is not one.
class EConvertError : public Exception {
    using Exception::Exception;
};

// Arithmetic errors of the numeric environment.
class EMathError : public Exception {
    using Exception::Exception;
};
class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError(texts::ZeroDivide) {}
};
class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError(texts::InvalidOp) {}
};
class EOverflow : public EMathError {
public:
    EOverflow() : EMathError(texts::Overflow) {}
};

