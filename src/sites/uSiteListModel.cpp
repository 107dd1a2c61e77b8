/*
 * Shows a filtered site list as a sparse table: the total comes with the filter's answer, and rows
 * are filled in as the view draws them. SetFilter asks for the count, the first page and the
 * surroundings of a wanted site, and its answer resets the model. After that data() meets a
 * missing row and lets AskPage fetch its page, whose answer fills rows_ and emits dataChanged.
 * generation_ ties an answer to the filter it was asked under, asked_ keeps a page from being
 * requested twice, and asking_ counts the questions still open.
 */
#include "sites/uSiteListModel.h"

#include "sites/uSiteService.h"

#include <algorithm>

namespace zorkan {

namespace {

// What one filter question brings back in a single reply; position stays empty when there is no
// site to find or when it does not belong to the filtered list.
struct TFilterAnswer {
    int count = 0;
    std::vector<TSite> first;
    std::optional<int> position; // of the site to find
    std::vector<TSite> around;   // the rows before it, the site, the rows after it
    int before = 0;              // rows of around before the site
};

} // namespace

TSiteListModel::TSiteListModel(TSiteService& service, QObject* parent)
    : QAbstractTableModel(parent), service_(service) {}

void TSiteListModel::SetFilter(const QString& text, const std::optional<TSite>& find) {
    const int generation = ++generation_;
    filter_ = text;
    ++asking_;
    // The question takes copies of the text, the site and the archive switch, so later changes to
    // the model do not reach it.
    service_.Ask<TFilterAnswer>(
        [text, find, all = withArchived_](TSiteRegister& sites) {
            TFilterAnswer answer;
            // The first failure ends the question (the reply says it).
            answer.count = sites.SiteCount(text, all);
            if (sites.Failed())
                return answer;
            answer.first = sites.FindSites(text, kPageSize, {}, all);
            if (sites.Failed())
                return answer;
            // The site's own row by one count; the page around it by its key.
            if (find && (all || !find->archived) && find->searchKey.contains(text.toCaseFolded())) {
                // Counts the rows sorted before the site, which is its zero-based row. With
                // position 120 and 50 rows before it, around starts at row 70 and the site lands
                // on row 120.
                answer.position = sites.SitePosition(text, *find, all);
                if (sites.Failed())
                    return answer;
                std::vector<TSite> before =
                    sites.FindSites(text, kPageSize / 2, {*find, true, 0}, all);
                if (sites.Failed())
                    return answer;
                std::vector<TSite> after =
                    sites.FindSites(text, kPageSize / 2, {*find, false, 0}, all);
                if (sites.Failed())
                    return answer;
                answer.before = static_cast<int>(before.size());
                answer.around = std::move(before);
                answer.around.push_back(*find);
                answer.around.insert(answer.around.end(), after.begin(), after.end());
            }
            return answer;
        },
        this,
        [this, generation](TFilterAnswer answer, const TSiteReply& reply) {
            // Counted down before the generation is compared, since an outdated answer ends a
            // question too; otherwise Loading() would stay true.
            --asking_;
            if (generation != generation_)
                return;
            beginResetModel();
            rows_.clear();
            asked_.clear();
            total_ = reply.Ok() ? std::max(answer.count, 0) : 0;
            if (reply.Ok()) {
                for (std::size_t i = 0; i < answer.first.size(); ++i)
                    rows_[static_cast<int>(i)] = std::move(answer.first[i]);
                if (answer.position) {
                    int row = *answer.position - answer.before;
                    for (const TSite& site : answer.around) {
                        // The count and the pages are separate reads, so a change between them
                        // could place a row outside the total; such a row is dropped.
                        if (row >= 0 && row < total_)
                            rows_[row] = site;
                        ++row;
                    }
                }
                // Page 0 came with the answer. The rows around the site do not mark their pages,
                // which are asked for once one of their missing rows is drawn.
                asked_.insert(0);
            }
            endResetModel();
            emit shown(reply);
            if (reply.Ok() && answer.position && *answer.position < total_)
                emit located(*answer.position);
        });
}

void TSiteListModel::AskPage(int page) const {
    if (!asked_.insert(page).second)
        return;
    const int first = page * kPageSize;
    const int end = std::min(total_, first + kPageSize);
    if (first >= end)
        return;
    // From the nearest fetched row, before the page or after it.
    TSitePageStart start;
    const auto after = rows_.lower_bound(end);
    auto before = rows_.lower_bound(first);
    const bool hasBefore = before != rows_.begin();
    if (hasBefore)
        --before;
    // Rows to skip from the fetched row before the page, or from the list's start when there is
    // none. For rows 300 to 399 with row 99 fetched, 300 - 99 - 1 = 200 are skipped; with row 450
    // fetched too, going backward skips 450 - 400 = 50 and is chosen.
    const int forward = hasBefore ? first - before->first - 1 : first;
    const int backward = after != rows_.end() ? after->first - end : -1;
    if (backward >= 0 && (backward < forward)) {
        start = {after->second, true, backward};
    } else if (hasBefore) {
        start = {before->second, false, forward};
    } else {
        start.skip = first;
    }
    const int generation = generation_;
    const QString filter = filter_;
    ++asking_;
    // data() is const, yet the answer fills rows_ and emits signals later, which needs the model
    // without const.
    auto* self = const_cast<TSiteListModel*>(this);
    service_.Ask<std::vector<TSite>>(
        [filter, start, count = end - first, all = withArchived_](TSiteRegister& sites) {
            return sites.FindSites(filter, count, start, all);
        },
        self,
        [self, generation, first, end, page](std::vector<TSite> rows, const TSiteReply& reply) {
            --self->asking_;
            if (generation != self->generation_)
                return;
            if (!reply.Ok()) {
                // Forgotten, so the next data() for a missing row of this page asks again.
                self->asked_.erase(page);
                emit self->FetchFailed(reply.Message());
                return;
            }
            const int count = std::min(static_cast<int>(rows.size()), end - first);
            for (int i = 0; i < count; ++i)
                self->rows_[first + i] = std::move(rows[static_cast<std::size_t>(i)]);
            // With no rows the last index would lie before the first.
            if (count > 0)
                emit self->dataChanged(self->index(first, 0),
                                       self->index(first + count - 1, kColumns - 1));
        });
}

const TSite* TSiteListModel::SiteAt(int row) const {
    const auto found = rows_.find(row);
    return found == rows_.end() ? nullptr : &found->second;
}

int TSiteListModel::RowOf(qint64 siteId) const {
    for (const auto& [row, site] : rows_)
        if (site.id == siteId)
            return row;
    return -1;
}

// The list is flat: a valid parent is a row, and rows have no children.
int TSiteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : total_;
}

int TSiteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TSiteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TSite* site = SiteAt(index.row());
    if (!site) {
        // Shown empty until its page comes.
        AskPage(index.row() / kPageSize);
        return {};
    }
    if (index.column() != colName)
        return site->address;
    return site->archived ? site->name + QStringLiteral(" (в архиве)") : site->name;
}

QVariant TSiteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == colName ? QStringLiteral("Объект") : QStringLiteral("Адрес");
}

} // namespace zorkan
