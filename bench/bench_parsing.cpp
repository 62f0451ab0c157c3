// Measures the value parsers in values per second, each against a reference run over the same
// values in the same process:
//   - DetectFormat (one combined search over the 88 formats) against trying the 88 patterns one by
//     one, and against a single precompiled match of one format's pattern;
//   - PrepareDateText for SQL Server, per value detection and fixed column formats, against
//     QDateTime::fromString with one fixed format;
//   - ClassifyNumber + ConvertNumber against QString::toDouble.
// Usage: bench_parsing [values] (default 200000).

#include "parsing/UDateFormatDetector.h"
#include "parsing/UMsSqlDateFormatParser.h"
#include "parsing/UNumberFormatParser.h"
#include "platform/URegionalSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdio>
#include <functional>
#include <random>

namespace {

// Texts in every known format with varied digits, plus a share of texts that match none.
QStringList DateValues(int count) {
    // Cycled in order, so value i starts from sample i modulo the list's size; the texts that
    // match no format are timed too.
    const QStringList samples = {
        "15/Jan/2020:10:30:00 +0100",
        "Jan 15 2020 10:30AM",
        "01/15/2020",
        "2020.01.15",
        "15/01/2020",
        "15.01.2020",
        "15-01-2020",
        "15 Jan 2020",
        "Jan 15, 2020",
        "10:30:00",
        "01-15-2020",
        "2020/01/15",
        "20200115",
        "20200115103000",
        "10:30:00 PM",
        "2020-01-15 10:30:00",
        "2020-01-15 10:30",
        "2020-01-15 10:30:00.123",
        "2020-01-15T10:30:00.123",
        "01/15/20",
        "15/01/20",
        "15-Jan-20",
        "2020-01-15",
        "15/01/2020 10:30:00",
        "2020-01-15 10:30:00.1234567",
        "Wed, 15 Jan 2020 10:30:00 +0100",
        "Wed Jan 15 2020 10:30:00 GMT+0100",
        "ISODate(\"2020-01-15T10:30:00Z\")",
        "2020-01-15T10:30:00Z",
        "2020-01-15T10:30:00+01:00",
        "15.01.2020 10:30:00",
        "01/15/2020 10:30:00 PM",
        "2020:01:15",
        "2020-01-15 10:30:00 UTC",
        "0.25",
        "43845",
        "43845.5",
        "hello",
        "N/A",
        "12,50",
        "",
        "not a date at all, just text",
    };
    // A fixed seed gives the same values on every run, so rates stay comparable between runs.
    std::mt19937 random(42);
    QStringList values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString value = samples.at(i % samples.size());
        // Vary one digit so that the values are not all alike.
        for (qsizetype k = 0; k < value.size(); ++k) {
            // Each '1' passes a coin toss in turn and only the first that wins is replaced, by '0'
            // or '1', so a value may stay as it was: "15-01-2020" can become "05-01-2020". Texts
            // without a '1', such as "hello", never change.
            if (value.at(k) == QLatin1Char('1') && random() % 2) {
                value[k] = QLatin1Char('0' + char(random() % 2));
                break;
            }
        }
        values << value;
    }
    return values;
}

QStringList NumberValues(int count) {
    const QStringList samples = {"12",  "3.5", "-17.25",   "1,250",          "0,125", "1.234,50",
                                 "Yes", "1E5", "US$12.50", "NumberLong(42)", "'3.5'", "99999999"};
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << samples.at(i % samples.size());
    return values;
}

// The best of three runs of `body` over all values, in values per second.
double ValuesPerSecond(const QStringList& values, const std::function<qint64(const QString&)>& body) {
    // The best rate, that of the fastest run, is kept, so a first run that warms caches does not
    // count against the parser.
    double best = 0;
    qint64 checksum = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& value : values)
            checksum += body(value);
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        // Values over seconds: 200000 values in 0.5 s give 400000 values/s.
        best = std::max(best, double(values.size()) / seconds);
    }
    // Reading the checksum makes every body's result observable, so the timed calls cannot be
    // optimized away; the printed space is incidental.
    if (checksum == 42)
        std::printf(" ");
    return best;
}

// A ratio above 1 means the measured parser is faster than its reference.
void Report(const char* name, double rate, const char* referenceName, double referenceRate) {
    std::printf("%-46s %12.0f values/s   reference %-34s %12.0f values/s   ratio %.3f\n", name, rate,
                referenceName, referenceRate, rate / referenceRate);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A count that is not a number or below 1 becomes 1.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200000;
    // Kept for the whole of main, so every measurement runs under the same US English settings.
    TRegionalSettingsScope regional(QLocale(QLocale::English, QLocale::UnitedStates));

    const QStringList dates = DateValues(count);
    const TDateFormatDetector detector;
    TMsSqlDateFormatParser parser;
    QRegularExpression single(TDateFormatDetector::Rows()[18].Pattern); // "yyyy-mm-dd hh24:mi:ss"
    // Compiles the pattern now, so the first timed match does not also pay for compiling it.
    single.optimize();

    std::printf("%d date values, %d number values\n\n", count, count);
    // This reference includes the NormalizeText call as well as the match.
    const double singleMatch = ValuesPerSecond(dates, [&](const QString& v) {
        return qint64(single.match(TDateFormatDetector::NormalizeText(v)).hasMatch());
    });
    // Each body returns a number only to feed the checksum: a list's size, an index or a boolean.
    const double byRows =
        ValuesPerSecond(dates, [&](const QString& v) { return detector.DetectFormatByRows(v).size(); });
    const double combined =
        ValuesPerSecond(dates, [&](const QString& v) { return qint64(detector.DetectFormatIndex(v)); });
    Report("DetectFormat", combined, "one precompiled pattern", singleMatch);
    Report("DetectFormat", combined, "88 patterns one by one", byRows);

    const double fromString = ValuesPerSecond(dates, [&](const QString& v) {
        return qint64(QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    });
    const double perRecord = ValuesPerSecond(dates, [&](const QString& v) {
        // A text that throws counts as 0, so unparseable values stay in the timing, the cost of
        // the throw included.
        try {
            return qint64(parser.PrepareDateText(v, QStringLiteral("detect per record")).size());
        } catch (...) {
            return qint64(0);
        }
    });
    Report("PrepareDateText, detect per record", perRecord, "QDateTime::fromString", fromString);

    // Day 1 to 28, month 1 to 12, year 2000 to 2099, all zero-padded: i = 30 gives "03/07/2030".
    QStringList dayFirst;
    for (int i = 0; i < count; ++i)
        dayFirst << QStringLiteral("%1/%2/20%3")
                        .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                        .arg(i % 100, 2, 10, QLatin1Char('0'));
    const double dayFirstRate = ValuesPerSecond(dayFirst, [&](const QString& v) {
        return qint64(parser.PrepareDateText(v, QStringLiteral("dd/mm/yyyy")).size());
    });
    const double dayFirstReference = ValuesPerSecond(dayFirst, [&](const QString& v) {
        return qint64(QDateTime::fromString(v, QStringLiteral("dd/MM/yyyy")).isValid());
    });
    Report("PrepareDateText, column format dd/mm/yyyy", dayFirstRate, "QDateTime::fromString",
           dayFirstReference);

    // Only the day varies: i = 0 gives "2020-01-01 10:30:00".
    QStringList isoValues;
    for (int i = 0; i < count; ++i)
        isoValues << QStringLiteral("2020-01-%1 10:30:00").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
    const double passRate = ValuesPerSecond(isoValues, [&](const QString& v) {
        return qint64(parser.PrepareDateText(v, QStringLiteral("yyyy-mm-dd hh:mi:ss")).size());
    });
    const double passReference = ValuesPerSecond(isoValues, [&](const QString& v) {
        return qint64(QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid());
    });
    Report("PrepareDateText, column format passed through", passRate, "QDateTime::fromString", passReference);

    QStringList monthValues;
    // The day is not padded, matching the "d" of the reference format: i = 4 gives "Wed, 5 Jan
    // 2020 10:30:00 +0100".
    for (int i = 0; i < count; ++i)
        monthValues << QStringLiteral("Wed, %1 Jan 2020 10:30:00 +0100").arg(1 + i % 28);
    const double monthRate = ValuesPerSecond(monthValues, [&](const QString& v) {
        return qint64(parser.PrepareDateText(v, QStringLiteral("dy, dd mon yyyy hh24:mi:ss TZR")).size());
    });
    const double monthReference = ValuesPerSecond(monthValues, [&](const QString& v) {
        return qint64(QDateTime::fromString(v, QStringLiteral("ddd, d MMM yyyy HH:mm:ss")).isValid());
    });
    Report("PrepareDateText, dy, dd mon yyyy hh24:mi:ss TZR", monthRate, "QDateTime::fromString",
           monthReference);

    const QStringList numbers = NumberValues(count);
    // Built once outside the timed bodies, so its setup is not measured.
    const TNumberFormatParser numberParser(QLatin1Char('.'), QLatin1Char('.'));
    const double numberRate = ValuesPerSecond(numbers, [&](const QString& v) {
        return qint64(
            numberParser.ConvertNumber(v, numberParser.ClassifyNumber(v), QStringLiteral("SQL")).size());
    });
    const double toDouble = ValuesPerSecond(numbers, [&](const QString& v) {
        bool ok = false;
        return qint64(v.toDouble(&ok) > 0 && ok);
    });
    Report("ClassifyNumber + ConvertNumber", numberRate, "QString::toDouble", toDouble);
    return 0;
}
