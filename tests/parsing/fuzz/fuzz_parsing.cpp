// libFuzzer target over the value parsers: every input is detected, prepared under every format by
// the SQL Server and SQLite parsers, and classified and converted as a number of every kind.
// A crash, an exception other than the conversion errors the parsers document, a blank date text
// made from a non-blank value, or a disagreement between the combined detection and the row-by-row
// reference aborts the run.
//
// Build: cmake -DCMAKE_CXX_COMPILER=clang++ -DBW_FUZZ=ON ...; cmake --build <dir> --target fuzz_parsing
// Run:   <dir>/tests/parsing/fuzz/fuzz_parsing -max_len=256 -max_total_time=60

#include "core/UExceptions.h"
#include "parsing/UMsSqlDateFormatParser.h"
#include "parsing/UNumberFormatParser.h"
#include "parsing/USqliteDateFormatParser.h"
#include "parsing/UTextUtil.h"
#include "platform/URegionalSettings.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

struct TRegion {
    explicit TRegion(const QLocale& locale) : Settings(TRegionalSettings::FromLocale(locale)) {
        TRegionalSettingsScope scope(Settings);
        MsSql = std::make_unique<TMsSqlDateFormatParser>();
        Sqlite = std::make_unique<TSqliteDateFormatParser>();
        Number = std::make_unique<TNumberFormatParser>(Settings.DecimalSeparator, Settings.DecimalSeparator);
        Formats = TDateFormatDetector::FormatNames();
        for (const QString& choice : MsSql->FormatList())
            if (!Formats.contains(choice))
                Formats << choice;
        Formats << QStringLiteral("detect per record");
    }
    TRegionalSettings Settings;
    std::unique_ptr<TMsSqlDateFormatParser> MsSql;
    std::unique_ptr<TSqliteDateFormatParser> Sqlite;
    std::unique_ptr<TNumberFormatParser> Number;
    QStringList Formats;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TRegion point(QLocale(QLocale::English, QLocale::UnitedStates));
    static TRegion comma(QLocale(QLocale::German, QLocale::Germany));
    static const TDateFormatDetector detector;
    if (size == 0)
        return 0;
    TRegion& region = (data[0] & 1) ? comma : point;
    const QString text =
        (data[0] & 2)
            ? QString::fromUtf16(reinterpret_cast<const char16_t*>(data + 1), qsizetype((size - 1) / 2))
            : QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const QString detected = detector.DetectFormat(text);
    if (text.size() < 400)
        Check(detected == detector.DetectFormatByRows(text));

    const bool blank = UTextUtil::TrimBlanks(text).isEmpty();
    for (TDateFormatParser* parser : {static_cast<TDateFormatParser*>(region.MsSql.get()),
                                      static_cast<TDateFormatParser*>(region.Sqlite.get())}) {
        for (const QString& format : region.Formats) {
            try {
                const QString prepared = parser->PrepareDateText(text, format);
                Check(blank || !UTextUtil::TrimBlanks(prepared).isEmpty());
            } catch (const EConvertError&) {
                Check(format.startsWith(QLatin1String("Excel")) ||
                      format == QLatin1String("detect per record"));
            }
        }
    }
    Check(region.Number->ClassifyNumber(text) != nfUndefined);
    for (int kind = nfNethedland; kind <= nfNormal; ++kind) {
        for (const QString& target : {QStringLiteral("DB"), QStringLiteral("SQL")}) {
            try {
                region.Number->ConvertNumber(text, TNumberFormat(kind), target);
            } catch (const EConvertError&) {
                Check(kind == nfHex);
            }
        }
    }
    return 0;
}
