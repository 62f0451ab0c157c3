#include "common/BwTestEnvironment.h"

#include "DateFormatSamples.h"
#include "ParsingTestLocales.h"
#include "core/UExceptions.h"
#include "parsing/UMsSqlDateFormatParser.h"
#include "parsing/UNumberFormatParser.h"
#include "parsing/USqliteDateFormatParser.h"
#include "parsing/UTextUtil.h"
#include "platform/URegionalSettings.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace {

// Generates hostile texts: random runs over an alphabet rich in date and number characters,
// mutations of the format samples, and the occasional long repetition. The sequence depends on the
// seed only, so a failure reproduces with BW_FUZZ_SEED.
class TTextGenerator {
public:
    explicit TTextGenerator(quint64 seed) : FRandom(seed) {}

    QString Next() {
        switch (Pick(10)) {
        case 0:
        case 1:
        case 2:
            return RandomText(Pick(24));
        case 3:
            return Repeated();
        default:
            return Mutated();
        }
    }

private:
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(FRandom); }

    QChar RandomChar() {
        static const QString alphabet = QStringLiteral(
            "0123456789012345678901234567890123456789/-.:,_ +|\\'\"()$#TZAMPGUCISODjanFEBdecWedxyzNnYy"
            "\t\n\r\u00A0äßÄé上午下午是否月");
        if (Pick(40) == 0)
            return QChar(char16_t(0xD800 + Pick(0x800))); // a lone surrogate
        return alphabet.at(Pick(int(alphabet.size())));
    }

    QString RandomText(int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += RandomChar();
        return text;
    }

    QString Sample() {
        const TFormatSample& sample = FormatSamples[Pick(int(std::size(FormatSamples)))];
        return QString::fromUtf8(sample.Sample);
    }

    QString Mutated() {
        QString text = Sample();
        const int edits = 1 + Pick(4);
        for (int i = 0; i < edits; ++i) {
            const int at = text.isEmpty() ? 0 : Pick(int(text.size()));
            switch (Pick(6)) {
            case 0:
                text.insert(at, RandomChar());
                break;
            case 1:
                if (!text.isEmpty())
                    text.remove(at, 1 + Pick(3));
                break;
            case 2:
                if (!text.isEmpty())
                    text[at] = RandomChar();
                break;
            case 3:
                text.insert(at, text.mid(at, Pick(8)));
                break;
            case 4:
                text = (Pick(2) ? QStringLiteral("'") : QStringLiteral("\"")) + text +
                       (Pick(2) ? QStringLiteral("'") : QStringLiteral("\""));
                break;
            default:
                text = QStringLiteral("ISODate(\"") + text + QStringLiteral("\")");
                break;
            }
        }
        return text;
    }

    QString Repeated() {
        const QString fragment = Pick(2) ? RandomText(1 + Pick(3)) : Sample().left(1 + Pick(6));
        QString text = Sample().left(Pick(12));
        text += fragment.repeated(200 + Pick(2000));
        return text + Sample().right(Pick(12));
    }

    std::mt19937_64 FRandom;
};

quint64 EnvironmentNumber(const char* name, quint64 fallback) {
    bool ok = false;
    const quint64 value = qEnvironmentVariable(name).toULongLong(&ok);
    return ok ? value : fallback;
}

bool IsSerialOrDetected(const QString& format) {
    return format.startsWith(QLatin1String("Excel")) ||
           format.compare(QLatin1String("detect per record"), Qt::CaseInsensitive) == 0;
}

// Every format each parser may be asked for: names, display names and the three choices.
QStringList FormatsToTry(const TDateFormatParser& parser) {
    QStringList formats = TDateFormatDetector::FormatNames();
    for (const QString& choice : parser.FormatList())
        if (!formats.contains(choice))
            formats << choice;
    formats << QStringLiteral("detect per record") << QStringLiteral("Cannot Detect");
    return formats;
}

TEST(ParsingFuzzTest, ArbitraryTextNeverCrashesHangsOrRaisesUnexpectedly) {
    const quint64 seed = EnvironmentNumber("BW_FUZZ_SEED", 20240115);
    const quint64 iterations = EnvironmentNumber("BW_FUZZ_ITERATIONS", 1200);
    RecordProperty("seed", std::to_string(seed));
    TTextGenerator generator(seed);
    qint64 slowestNs = 0;
    QString slowestText;
    const auto timed = [&](const QString& text, const auto& call) {
        QElapsedTimer timer;
        timer.start();
        call();
        const qint64 ns = timer.nsecsElapsed();
        if (ns > slowestNs) {
            slowestNs = ns;
            slowestText = text;
        }
    };

    for (const QLocale& locale : {PointDecimalLocale(), CommaDecimalLocale()}) {
        TRegionalSettingsScope regional(locale);
        std::vector<std::unique_ptr<TDateFormatParser>> parsers;
        parsers.push_back(std::make_unique<TMsSqlDateFormatParser>());
        parsers.push_back(std::make_unique<TSqliteDateFormatParser>());
        parsers.push_back(std::make_unique<TDateFormatParser>());
        std::vector<QStringList> formats;
        for (const auto& parser : parsers)
            formats.push_back(FormatsToTry(*parser));
        const TNumberFormatParser numberParsers[] = {
            TNumberFormatParser(QLatin1Char('.'), QLatin1Char('.')),
            TNumberFormatParser(QLatin1Char(','), QLatin1Char(',')),
            TNumberFormatParser(QLatin1Char('.'), QLatin1Char(',')),
        };
        const TDateFormatDetector detector;

        for (quint64 i = 0; i < iterations / 2; ++i) {
            const QString text = generator.Next();
            SCOPED_TRACE("seed " + std::to_string(seed) + ", text: " + text.toStdString());

            timed(text, [&] {
                const QString detected = detector.DetectFormat(text);
                if (text.size() < 400) {
                    EXPECT_EQ(detected, detector.DetectFormatByRows(text));
                }
            });
            for (size_t p = 0; p < parsers.size(); ++p) {
                for (const QString& format : formats[p]) {
                    timed(text, [&] {
                        try {
                            const QString prepared = parsers[p]->PrepareDateText(text, format);
                            if (!UTextUtil::TrimBlanks(text).isEmpty()) {
                                EXPECT_FALSE(UTextUtil::TrimBlanks(prepared).isEmpty())
                                    << format.toStdString();
                            }
                        } catch (const EConvertError&) {
                            EXPECT_TRUE(IsSerialOrDetected(format)) << format.toStdString();
                        } catch (const std::exception& e) {
                            ADD_FAILURE() << format.toStdString() << ": " << e.what();
                        }
                    });
                }
            }
            for (const TNumberFormatParser& numbers : numberParsers) {
                timed(text, [&] {
                    EXPECT_NE(numbers.ClassifyNumber(text), nfUndefined);
                    for (int kind = nfNethedland; kind <= nfNormal; ++kind) {
                        for (const QString& target : {QStringLiteral("DB"), QStringLiteral("SQL")}) {
                            try {
                                numbers.ConvertNumber(text, TNumberFormat(kind), target);
                            } catch (const EConvertError&) {
                                EXPECT_EQ(kind, nfHex);
                            } catch (const std::exception& e) {
                                ADD_FAILURE() << NumberFormatName(TNumberFormat(kind)).toStdString() << ": "
                                              << e.what();
                            }
                        }
                    }
                });
            }
            if (HasFailure())
                return;
        }
    }
    std::printf("[ fuzz     ] seed %llu, %llu texts, slowest call %.3f ms on a text of %lld characters\n",
                static_cast<unsigned long long>(seed), static_cast<unsigned long long>(iterations),
                double(slowestNs) / 1e6, static_cast<long long>(slowestText.size()));
}

} // namespace
