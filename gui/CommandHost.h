// What the commands of the main window (calculate, price entry, find, project information,
// report, diskette) need from the window that starts them: the open bid and its panel, the view
// of the active tab, the labels a command changes or reads (the total, the work name, the
// project's texts for the reports), the input mode switch, and the show steps run again after the
// bill was closed. The commands know the window only through this interface; their messages go
// through ShowMessage like every other message of the program.
#pragma once

#include "bill/bill_view.h"

#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace zel {

class TBidPanel;
struct BidSession;

// The project as the information panel shows it (UTF-8), for the headings of the reports.
struct ShownProject {
    QString managementNo; // CMN_MTNO
    QString workName;     // CMN_DESC, or the work name saved since in the project information
    QString personName;   // CMN_NAME
    QString partLabel;    // the current part's caption: "[name]" on the overall summary, else the name or ""
};

class CommandHost {
public:
    // The commands whose handlers are built outside the window; each starts disabled.
    enum class Command {
        Calculate,       // MenuItem25Click: calculate the bill (F3)
        Find,            // C_SBT_FindClick: find a work item (F4, Ctrl+F on the grid)
        EditPrice,       // C_Sbt_ModClick: price entry on the cursor row (F7, Enter on the detail)
        InputModeDialog, // MenuItem30Click: choose the input mode in a dialog
        ProjectInfo,     // C_Sbt_JungBo2Click: the project information dialog (Ctrl+I)
        Report,          // C_Sbt_ReportClick: the report dialog (Ctrl+P)
        Diskette,        // C_SBT_DiskMakeClick: the submission diskette (Ctrl+D)
        CalculateAll,    // CalculateAllClick: calculate every part at once (Shift+F3)
        Export,          // ExportClick: the bill to a spreadsheet (파일 > 내보내기…)
        ImportPrices,    // ImportPricesClick: unit prices from a spreadsheet (파일 > 단가 가져오기…)
        ImportFromBid,   // ImportFromBidClick: unit prices from an earlier bid (파일 > 이전 입찰 단가 가져오기…)
    };
    static constexpr int kCommandCount = 11;

    virtual ~CommandHost() = default;

    // Connects the handler to the command and enables it with its menu items, buttons and keys.
    // The handler runs at the window's command boundary: an error that ends it is shown as an
    // error message.
    virtual void WireCommand(Command command, std::function<void()> handler) = 0;

    // The open bid.
    virtual BidSession& Session() = 0;
    // The bill panel; null until the show steps have built it.
    virtual TBidPanel* BidPanel() const = 0;
    // The window the commands' dialogs stand over.
    virtual QWidget* DialogParent() = 0;

    // The view of the active tab.
    virtual BillView ActiveView() const = 0;
    // The part of the selected overall-summary row becomes the current part of the session.
    virtual void TakePartFromSummaryRow() = 0;
    // Shows the view of the active tab for the current part (the rule of a tab change).
    virtual void ShowActiveView() = 0;

    // The total of the bid in the information panel.
    virtual void SetTotal(long double grandTotal) = 0;
    // The work name in the information panel, after the project information was saved.
    virtual void SetWorkName(const QString& workName) = 0;
    // The project's texts as the window shows them now.
    virtual ShownProject Project() const = 0;

    // Switches between unit-price and split input and names the mode on the buttons.
    virtual void SwitchInputMode() = 0;
    // Opens the data again as at start-up once the bill was closed: the show steps build a new
    // panel on the first tab, and the window asks again before it closes.
    virtual void Reload() = 0;
};

} // namespace zel
