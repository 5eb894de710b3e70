// TFm_Progress: the small borderless window that shows the progress of long operations (checking
// the bill data at start-up, writing the submission medium) with a headline and a percentage bar.
// It is the display the progress routines (progress.h) draw on in the window program. One window
// serves the whole run: closing hides it, and the next ShowProgress shows it again.
#pragma once

#include "base/progress.h"

#include <QWidget>

class QLabel;

namespace zel {

class TFlatGauge;

class TFm_Progress : public QWidget, public ProgressSink {
    Q_OBJECT
public:
    explicit TFm_Progress(QWidget* parent = nullptr);
    ~TFm_Progress() override;

    // ProgressSink
    void Open() override;
    void Draw(int percent, const std::string& headline) override;
    void Close() override;
    void ProcessEvents() override;

    QLabel* C_Pnl_Head;             // the headline
    TFlatGauge* C_Gag_Progress;     // the percentage bar
};

} // namespace zel
