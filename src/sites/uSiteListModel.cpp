#include "sites/uSiteListModel.h"

namespace zorkan {

TSiteListModel::TSiteListModel(TSiteRegister& sites, QObject* parent)
    : QAbstractTableModel(parent), sites_(sites) {}

std::vector<TSite> TSiteListModel::FetchPage() {
    std::vector<TSite> page = sites_.FindSites(filter_, static_cast<int>(rows_.size()), kPageSize);
    if (sites_.Failed()) {
        // Rows after a page that cannot be read are not asked for again and again.
        complete_ = true;
        emit FetchFailed(sites_.UnavailableMessage());
    }
    return page;
}

void TSiteListModel::SetFilter(const QString& text) {
    beginResetModel();
    filter_ = text;
    rows_.clear();
    complete_ = false;
    rows_ = FetchPage();
    complete_ = complete_ || rows_.size() < static_cast<std::size_t>(kPageSize);
    endResetModel();
}

int TSiteListModel::RowOf(qint64 siteId) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].id == siteId)
            return static_cast<int>(i);
    return -1;
}

int TSiteListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TSiteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumns;
}

QVariant TSiteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() ||
        (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const TSite& site = SiteAt(index.row());
    return index.column() == colName ? site.name : site.address;
}

QVariant TSiteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == colName ? QStringLiteral("Объект") : QStringLiteral("Адрес");
}

bool TSiteListModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !complete_;
}

void TSiteListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || complete_)
        return;
    std::vector<TSite> page = FetchPage();
    complete_ = complete_ || page.size() < static_cast<std::size_t>(kPageSize);
    if (page.empty())
        return;
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
    rows_.insert(rows_.end(), std::make_move_iterator(page.begin()),
                 std::make_move_iterator(page.end()));
    endInsertRows();
}

} // namespace zorkan
