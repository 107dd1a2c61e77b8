#pragma once
// The sites of the register as a list that fetches a page at a time while it is
// scrolled, filtered by name and address.

#include "sites/uSiteRegister.h"

#include <QAbstractTableModel>
#include <vector>

namespace zorkan {

class TSiteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;
    enum TColumn { colName, colAddress, kColumns };

    explicit TSiteListModel(TSiteRegister& sites, QObject* parent = nullptr);

    // Shows the sites whose name or address holds the text, from the first page.
    void SetFilter(const QString& text);
    QString Filter() const { return filter_; }
    // The sites of the filter again (after an edit or an import).
    void Refresh() { SetFilter(filter_); }
    const TSite& SiteAt(int row) const { return rows_.at(static_cast<std::size_t>(row)); }
    // The row of a fetched site, -1 when it is not among them.
    int RowOf(qint64 siteId) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // A page could not be read: the list holds only the rows before it.
    void FetchFailed(const QString& message);

private:
    std::vector<TSite> FetchPage();

    TSiteRegister& sites_;
    QString filter_;
    std::vector<TSite> rows_;
    bool complete_ = false;
};

} // namespace zorkan
