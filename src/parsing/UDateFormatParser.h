#pragma once

#include "core/UFieldDataType.h"
#include "core/UObjects.h"
#include "parsing/UDateFormatDetector.h"
#include "parsing/UDateLocaleTranslator.h"

#include <QChar>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Turns date and time texts into texts the target database reads as date literals, and detects
// the formats of values and columns for the choices shown to users.
//
// The base class knows the 88 formats, their display names and the choice list, resolves a
// column's format and converts spreadsheet serial numbers; it rewrites nothing else. Each database
// type derives its own parser ("T" + type key + "DateFormatParser", found through the class
// registry) and fills in the rewrite list, the rewriting and the normalising steps.
//
// A parser is used by one caller at a time: `PrepareDateText` keeps its working state in the object
// and two caches of formats seen with local month or AM/PM words, which `ClearCaches` (and every
// `DetectValueFormat`) empties. The regional decimal separator and local words are captured when
// the parser is created.
class TDateFormatParser : public TObject {
    BW_CLASS(TDateFormatParser)
public:
    TDateFormatParser();

    // The text to put between quotes in a statement for `value` in a column of format `format`:
    // a display name stands for its format name, "detect per record" detects the value's own
    // format, and any other text (a format name, "Auto Detect", an unknown name) is used as it is.
    // Formats in the rewrite list are rewritten, the three spreadsheet serial formats converted,
    // and the normalising steps run in every case. An empty value gives an empty text. What cannot
    // be recognised is passed on; a non-blank value never comes back blank.
    // Raises `EConvertError` only for a serial number outside the years 1 to 9999.
    QString PrepareDateText(const QString& value, const QString& format);

    // The display form of "yyyy-mm-dd hh24:mi:ss".
    QString DefaultFormat() const;
    // Empties the caches, then detects the format of `text` (a format name, not in display form,
    // or "Cannot Detect").
    QString DetectValueFormat(const QString& text);
    // The display form of `DetectValueFormat`, or `DefaultFormat` when the value is not recognised.
    virtual QString DetectValueDisplayFormat(const QString& text);
    // The display-form format of column `columnIndex` over the sample `rows` (one list of values
    // per row, all in the same column order): the last value that is neither empty nor "N/A"
    // decides. An empty sample, a column beyond the first row's width, or an unrecognised last
    // value gives `DefaultFormat`. Rows too short to hold the column are skipped.
    QString DetectColumnFormat(const QList<QStringList>& rows, int columnIndex);

    // "Auto Detect" followed by the display names of the 88 formats in table order.
    const QStringList& FormatList() const { return FChoiceList; }
    // The format name behind the display name `text` (any letter case); any other text unchanged.
    QString FormatNameOfDisplay(const QString& text) const;
    // The display form of a format name, as users see it. The base form is the name itself.
    virtual QString DisplayFormatName(const QString& formatName) const;
    // Whether the target reads an ISO date, time or date-time text (with an offset from UTC when
    // `hasOffset`) as it stands in a column of `fieldType`, so that such a value needs no preparation.
    // The base reads every ISO text.
    virtual bool ReadsIsoText(bool hasOffset, TFieldType fieldType) const;
    // The conversion function text for targets whose statements wrap date parameters in one; the
    // base returns `format` as it is.
    virtual QString ConversionFunctionText(const QString& format, TFieldType fieldType) const;

    // Empties the caches of formats seen with local month or AM/PM words.
    void ClearCaches();
    // The formats that `RewriteForTarget` handles, in registration order.
    const QStringList& RewriteFormats() const { return FRewriteFormats; }
    // True when `format` (any letter case) is in the rewrite list.
    bool IsRewriteFormat(const QString& format) const;

    const TDateFormatDetector& Detector() const { return FDetector; }
    const TDateLocaleTranslator& Translator() const { return FTranslator; }

protected:
    struct TNoInitialize {};
    // For derived classes: builds the detector and translator only. The derived constructor calls
    // `Initialize` once the object is complete, so that its own display form and rewrite list are
    // used.
    explicit TDateFormatParser(TNoInitialize);
    // Builds the display-name map, registers the rewrite formats and builds the choice list.
    void Initialize();

    // Fills the rewrite list through `AddRewriteFormat`. The base registers nothing.
    virtual void RegisterRewriteFormats();
    // Rewrites `FText`, prepared under `FResolvedFormat`, for the target. The base does nothing.
    virtual void RewriteForTarget();
    // Removes or translates what the target cannot read. The base does nothing.
    virtual void NormalizeText();

    void AddRewriteFormat(const QString& formatName);
    // Replaces `FText` by the date, date-time or time that the spreadsheet serial number in it
    // stands for. A text that does not read as a number is left as it is.
    void ConvertSerialNumber();

    // The working state of one preparation.
    QString FFormat;         // the column format passed in
    QString FResolvedFormat; // the format the value is prepared under
    QString FText;           // the text being prepared
    QSet<QString> FMonthCache;
    QSet<QString> FAmPmCache;
    QChar FDecimalSeparator; // the regional decimal separator at creation

private:
    TDateFormatDetector FDetector;
    TDateLocaleTranslator FTranslator;
    QHash<QString, QString> FDisplayToName; // lower-cased display name -> format name
    QStringList FRewriteFormats;
    QSet<QString> FRewriteKeys; // lower-cased rewrite format names
    QStringList FChoiceList;
};
