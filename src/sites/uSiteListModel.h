#pragma once
// The sites of the register as a list of all the filter's rows, whose pages are asked
// for while they are scrolled into view and shown when they come: the register's thread
// answers, so the list never waits for the database. Every page goes on from a row
// already fetched (by the list's sort key and id).

#include "sites/uSiteRegister.h"

#include <QAbstractTableModel>
#include <map>
#include <optional>
#include <set>

namespace zorkan {

class TSiteService;
struct TSiteReply;

class TSiteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;
    enum TColumn { colName, colAddress, kColumns };

    explicit TSiteListModel(TSiteService& service, QObject* parent = nullptr);

    // The sites whose name or address holds the text: their number and first page, and,
    // with a site to find, its row and the rows around it (located() follows).
    void SetFilter(const QString& text, const std::optional<TSite>& find = std::nullopt);
    // Archived sites listed too, marked (takes effect at the next SetFilter or Refresh).
    void SetShowArchived(bool show) { withArchived_ = show; }
    bool ShowArchived() const { return withArchived_; }
    // The sites of the filter again (after an edit or an import).
    void Refresh(const std::optional<TSite>& find = std::nullopt) { SetFilter(filter_, find); }
    // Nothing while its page is on the way.
    const TSite* SiteAt(int row) const;
    // The row of a fetched site, -1 when it is not among them.
    int RowOf(qint64 siteId) const;
    int FetchedRows() const { return static_cast<int>(rows_.size()); }
    // Questions of this list not answered yet.
    bool Loading() const { return asking_ > 0; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // A filter's answer is shown (failed: the register did not answer; the list is empty).
    void shown(const TSiteReply& reply);
    // The site that SetFilter was to find is at the row (of the filter's rows).
    void located(int row);
    // A page could not be read: its rows stay empty (asked again when shown again).
    void FetchFailed(const QString& message);

private:
    void AskPage(int page) const;

    TSiteService& service_;
    QString filter_;
    bool withArchived_ = false;
    int total_ = 0;
    int generation_ = 0;
    mutable int asking_ = 0;
    mutable std::set<int> asked_; // pages asked for
    std::map<int, TSite> rows_;   // fetched, by row
};

} // namespace zorkan
