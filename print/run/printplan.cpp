#include "run/printplan.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

PrintPlan wholeRun(std::int32_t pages)
{
    PrintPlan plan;
    plan.last = pages;
    return plan;
}

bool printsSide(const Document &doc, const PrintPlan &plan, Side side)
{
    if (doc.duplex == Duplex::Off)
        return side == Side::Front;
    switch (plan.sides) {
    case PrintedSides::Front:
        return side == Side::Front;
    case PrintedSides::Back:
        return side == Side::Back;
    case PrintedSides::Both:
        break;
    }
    return true;
}

std::vector<PageRange> printedRanges(const PrintPlan &plan)
{
    return plan.only.empty() ? std::vector<PageRange>{{plan.first, plan.last}} : plan.only;
}

std::int64_t printedPageCount(const PrintPlan &plan)
{
    std::int64_t count = 0;
    for (const PageRange &range : printedRanges(plan))
        count += std::int64_t{range.last} - range.first + 1;
    return count;
}

std::int32_t printedPage(const PrintPlan &plan, std::int64_t offset)
{
    if (plan.only.empty())
        return static_cast<std::int32_t>(plan.first + offset);
    for (const PageRange &range : plan.only) {
        const std::int64_t size = std::int64_t{range.last} - range.first + 1;
        if (offset < size)
            return static_cast<std::int32_t>(range.first + offset);
        offset -= size;
    }
    return plan.only.back().last;
}

namespace {

struct RowRange
{
    qsizetype first = 0;
    qsizetype last = 0;
};

// "12, 14-16": row numbers and ranges, in any order; none for anything else.
std::optional<std::vector<RowRange>> rowRanges(const QString &text)
{
    static const QRegularExpression item(
        QStringLiteral("^\\s*(\\d{1,15})\\s*(?:-\\s*(\\d{1,15})\\s*)?$"));
    // A list longer than any a person types is no list of rows.
    if (text.size() > 10000)
        return std::nullopt;
    std::vector<RowRange> ranges;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = item.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        const qsizetype first = match.captured(1).toLongLong();
        const qsizetype last = match.hasCaptured(2) ? match.captured(2).toLongLong() : first;
        if (last < first)
            return std::nullopt;
        ranges.push_back({first, last});
    }
    return ranges;
}

} // namespace

QString printRows(PrintPlan &plan, const RunData &data, const QString &rows)
{
    const DataTable *table = data.table();
    if (!table)
        return QStringLiteral("Rows can be chosen only for a run with a data file");
    std::optional<std::vector<RowRange>> ranges = rowRanges(rows);
    if (!ranges)
        return QStringLiteral("Rows are row numbers and ranges, such as 12, 14-16, not '%1'")
            .arg(rows.left(100));
    const RunRows &runRows = data.rows();
    const qsizetype top = table->sheetRow(0);
    const qsizetype bottom = table->sheetRow(runRows.rowCount() - 1);
    std::vector<PageRange> pages;
    for (const RowRange &range : *ranges) {
        for (const qsizetype row : {range.first, range.last}) {
            if (row < top || row > bottom)
                return QStringLiteral("Row %1 is not a row of the data in %2, whose rows are %3 "
                                      "to %4")
                    .arg(row)
                    .arg(data.fileName())
                    .arg(top)
                    .arg(bottom);
        }
        const std::int64_t first = runRows.firstPageOf(range.first - top);
        const std::int64_t end =
            runRows.firstPageOf(range.last - top) + runRows.quantityOf(range.last - top);
        if (end > first)
            pages.push_back({static_cast<std::int32_t>(first), static_cast<std::int32_t>(end - 1)});
    }
    if (pages.empty())
        return QStringLiteral("Rows %1 print nothing: their quantities are 0").arg(rows.trimmed());
    std::sort(pages.begin(), pages.end(),
              [](const PageRange &a, const PageRange &b) { return a.first < b.first; });
    // Rows named twice, or next to each other, print their pages once, in order.
    std::vector<PageRange> merged{pages.front()};
    for (const PageRange &range : pages) {
        if (range.first <= std::int64_t{merged.back().last} + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    plan.first = merged.front().first;
    plan.last = merged.back().last;
    plan.only = std::move(merged);
    return {};
}

QString planError(const PrintPlan &plan, std::int32_t pages)
{
    if (plan.first < 1 || plan.last < plan.first || plan.last > pages)
        return QStringLiteral("Pages %1 to %2 are not in the run of %3 pages")
            .arg(plan.first)
            .arg(plan.last)
            .arg(pages);
    if (plan.copies < 1 || plan.copies > PrintPlan::maxCopies)
        return QStringLiteral("Copies must be from 1 to %1").arg(PrintPlan::maxCopies);
    // Pages and labels are counted as the progress counts them.
    if (printedPageCount(plan) * plan.copies > std::numeric_limits<std::int32_t>::max())
        return QStringLiteral("%1 copies of %2 pages are more sheets than a run can count")
            .arg(plan.copies)
            .arg(printedPageCount(plan));
    return {};
}
