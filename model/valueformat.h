#pragma once

#include "data/cellgrid.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

// How a column's values show where a field gives a format, as a shop writes
// it: a number as `#,##0.00` (digits, grouping, decimals, text around them)
// or a date as `dd.MM.yyyy` (Qt's date and time letters), in a language.
struct ValueFormat
{
    enum class Kind
    {
        Number,
        Date,
    };

    Kind kind = Kind::Number;
    // A number's text before and after its digits ("€ ", " kg").
    QString before;
    QString after;
    bool grouped = false;
    int integerDigits = 1; // at least, with zeros in front
    int leastDecimals = 0;
    int mostDecimals = 0;
    // A date's format.
    QString dateFormat;
};

// `format` read as a number's or a date's format, or why it is neither.
std::optional<ValueFormat> readValueFormat(QStringView format, QString &problem);

// `shown` (a cell as the file shows it; `number` where the workbook holds a
// number there) in `format`, in the language of `locale`; a value that is
// no number or no date shows as it stands, as a spreadsheet shows text.
QString formattedValue(const ValueFormat &format, QStringView shown, std::optional<double> number,
                       const QLocale &locale);

// The number cell `column` of `numbers` holds, if any.
std::optional<double> numberIn(const RowValues *numbers, qsizetype column);
