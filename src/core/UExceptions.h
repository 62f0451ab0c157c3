#pragma once

#include <QString>
#include <exception>
#include <string>

// Errors are exceptions that carry one message text. Every error the program raises derives from
// `Exception`, so the edges of a run (command line, session executor, application hook) can catch
// one type and log its `Message`.
class Exception : public std::exception {
public:
    explicit Exception(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toStdString()) {}

    const QString& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FUtf8.c_str(); }

private:
    QString FMessage;
    std::string FUtf8;
};

// A silent stop: raised where an operation must end without any message being shown or logged,
// such as a second construction of the application object.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// An error after which an item cannot go on, because every row that follows would meet it as well (a
// destination that another program keeps locked longer than the lock wait): the converter ends the
// item with its message rather than counting it against the error allowance row after row.
class EItemFailure : public Exception {
public:
    using Exception::Exception;
};

// A file or device could not be read or written.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A text could not be converted into the value it should stand for.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A plain class conversion between unrelated classes.
class EInvalidCast : public Exception {
public:
    EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

// A session file that holds no session, or a value with which the session cannot run: it is refused
// when it loads, before anything runs. The message names the key and its value.
class ESessionFileError : public Exception {
public:
    using Exception::Exception;
};
