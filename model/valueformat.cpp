#include "valueformat.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>

namespace {

// The date letters of Qt's formats, which a number's format never holds.
bool writesDate(QStringView format)
{
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && QStringView(u"dMyhHms").contains(c))
            return true;
    }
    return false;
}

std::optional<double> numberOf(QStringView shown, const QLocale &locale)
{
    const QStringView text = shown.trimmed();
    bool read = false;
    double value = QLocale::c().toDouble(text, &read);
    if (!read)
        value = locale.toDouble(text, &read);
    return read && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

QString formattedNumber(const ValueFormat &format, double value, QLocale locale)
{
    locale.setNumberOptions(format.grouped ? QLocale::DefaultNumberOptions
                                           : QLocale::OmitGroupSeparator);
    QString digits = locale.toString(value, 'f', format.mostDecimals);
    const QString point = locale.decimalPoint();
    const qsizetype at = digits.lastIndexOf(point);
    if (at >= 0) {
        // Optional decimals (#) show only where they are not zero.
        qsizetype end = digits.size();
        const QString zero = locale.zeroDigit();
        while (end - at - point.size() > format.leastDecimals &&
               QStringView(digits).first(end).endsWith(zero))
            end -= zero.size();
        if (end == at + point.size())
            end = at;
        digits.truncate(end);
    }
    if (format.integerDigits == 0 && (digits.startsWith(locale.zeroDigit() + point)))
        digits.remove(0, locale.zeroDigit().size());
    if (!format.grouped) {
        const qsizetype integer = (at >= 0 ? at : digits.size()) - (value < 0 ? 1 : 0);
        if (integer >= 0 && integer < format.integerDigits)
            digits.insert(value < 0 ? 1 : 0,
                          locale.zeroDigit().repeated(format.integerDigits - integer));
    }
    return format.before + digits + format.after;
}

std::optional<QDateTime> dateOf(QStringView shown, std::optional<double> number,
                                const QLocale &locale)
{
    // A workbook's date is a count of days from the last day of 1899.
    if (number && *number > 0 && *number < 2958466) {
        const double days = std::floor(*number);
        const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
        const auto seconds = static_cast<int>(std::lround((*number - days) * 86400));
        return QDateTime(date, QTime(0, 0).addSecs(seconds));
    }
    const QString text = shown.trimmed().toString();
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODate);
    if (iso.isValid())
        return iso;
    const QDate isoDate = QDate::fromString(text, Qt::ISODate);
    if (isoDate.isValid())
        return isoDate.startOfDay();
    // The language's own short form, years in full first: "9.12.2026".
    const QString shortForm = locale.dateFormat(QLocale::ShortFormat);
    QString fullYears = shortForm;
    if (!fullYears.contains(QStringLiteral("yyyy")))
        fullYears.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    for (const QString &form : {fullYears, shortForm, locale.dateFormat(QLocale::LongFormat)}) {
        const QDate date = locale.toDate(text, form);
        if (date.isValid())
            return date.startOfDay();
    }
    return std::nullopt;
}

} // namespace

std::optional<ValueFormat> readValueFormat(QStringView format, QString &problem)
{
    static const QRegularExpression number(
        QStringLiteral("^([^#0]*?)([#0,]*[#0])(?:\\.(0*)(#*))?([^#0]*)$"));
    ValueFormat read;
    const QRegularExpressionMatch match = number.match(format.toString());
    if (match.hasMatch()) {
        const QString integer = match.captured(2);
        read.before = match.captured(1);
        read.after = match.captured(5);
        read.grouped = integer.contains(u',');
        read.integerDigits = static_cast<int>(integer.count(u'0'));
        read.leastDecimals = static_cast<int>(match.capturedLength(3));
        read.mostDecimals = read.leastDecimals + static_cast<int>(match.capturedLength(4));
        if (read.mostDecimals > 15 || read.integerDigits > 30) {
            problem = QStringLiteral("asks for more digits than a number holds");
            return std::nullopt;
        }
        return read;
    }
    if (writesDate(format)) {
        read.kind = ValueFormat::Kind::Date;
        read.dateFormat = format.toString();
        return read;
    }
    problem = QStringLiteral("has no number format, as #,##0.00, and no date format, as "
                             "dd.MM.yyyy");
    return std::nullopt;
}

QString formattedValue(const ValueFormat &format, QStringView shown, std::optional<double> number,
                       const QLocale &locale)
{
    if (format.kind == ValueFormat::Kind::Number) {
        const std::optional<double> value = number ? number : numberOf(shown, locale);
        return value ? formattedNumber(format, *value, locale) : shown.toString();
    }
    const std::optional<QDateTime> date = dateOf(shown, number, locale);
    return date ? locale.toString(*date, format.dateFormat) : shown.toString();
}

std::optional<double> numberIn(const RowValues *numbers, qsizetype column)
{
    if (numbers) {
        for (const CellValue &cell : *numbers) {
            if (cell.column == column)
                return cell.value;
        }
    }
    return std::nullopt;
}
