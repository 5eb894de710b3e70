// TFm_BidOpen: "입찰 폴더 열기", the folder chooser of the window program. It lists the bids opened
// last that still hold a BID.DBF (work name from BID.MEM, and folder), opens the chosen one with
// "열기", a double click or Enter, and lets the user pick any other folder with "다른 폴더…"; a
// folder without a BID.DBF is refused with a message and the chooser stays open.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

namespace zel {

class TFm_BidOpen : public QDialog {
    Q_OBJECT
public:
    // recentBids: folders, newest first (open/recent_bids.h); those without a bid are left out.
    explicit TFm_BidOpen(const std::vector<std::string>& recentBids, QWidget* parent = nullptr);

    // The folder chosen (a file-system path); "" until the dialog was accepted.
    const std::string& ChosenFolder() const { return chosen_; }

    // How "다른 폴더…" asks for a folder: the standard folder dialog unless replaced (the tests
    // answer it themselves). An empty answer means the user cancelled.
    void SetFolderPicker(std::function<QString(QWidget* parent, const QString& start)> picker);

    // Opens the folder if it holds a bid, else says so and stays.
    void OpenFolder(const std::string& folder);

private:
    void OpenSelected();
    void PickFolder();

    QLabel* C_Lbl_Recent = nullptr;
    QListWidget* C_Lst_Recent = nullptr;
    QPushButton* C_Btn_Open = nullptr;
    QPushButton* C_Btn_Other = nullptr;
    QPushButton* C_Btn_Cancel = nullptr;
    std::function<QString(QWidget*, const QString&)> picker_;
    std::string chosen_;
};

} // namespace zel
