#pragma once
// The about window: product name, version, the maker's mail link and the memory figures.

#include <QDialog>
#include <cstdint>
#include <memory>

namespace zorkan {

namespace Ui {
class TfrmAboutBox;
}

// Total physical memory in kilobytes, grouped by thousands with commas, then " KB".
QString PhysMemText(std::uint64_t totalBytes);
// Memory load as "37 %".
QString MemoryLoadText(int percent);

class TfrmAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAboutBox(QWidget* parent = nullptr);
    ~TfrmAboutBox() override;

public slots:
    void lblDeveloperClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmAboutBox> ui;
};

} // namespace zorkan
