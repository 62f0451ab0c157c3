#include "log/ULogAppender.h"

QString LogLevelPrefix(TLogLevel level) {
    switch (level) {
    case TLogLevel::Debug:
        return QStringLiteral("[debug]\t");
    case TLogLevel::Info:
        return QStringLiteral("[info]\t");
    case TLogLevel::Warn:
        return QStringLiteral("[warn]\t");
    case TLogLevel::Error:
        return QStringLiteral("[error]\t");
    case TLogLevel::Fatal:
        return QStringLiteral("[fatal]\t");
    }
    return {};
}
