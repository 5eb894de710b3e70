// The unit price typed straight into the 단가 cell of the bill grid: a money field (the rules of the
// price dialog's field) laid over the cell of the cursor row while the bidder types. It only
// collects the price; the panel books it.
//
// Keys: Enter and Tab book the price and go on to the next row that takes one; Up and Down book it
// and move one row; Esc drops it. Whatever else the user does while a price is being typed (a
// click or the wheel anywhere in the program, a key of a command such as F3, the focus moving to
// another control) books it first, so no command ever runs beside a price left half entered, and
// nothing typed is lost. A price refused for its amount keeps the field open for a correction.
#pragma once

#include "gui/NumberEdit.h"

#include <functional>

namespace zel {

class TGridPriceEditor : public TNumberEdit {
    Q_OBJECT
public:
    // What follows a booking.
    enum class Move { Stay, NextItem, Up, Down };
    // Books the price and closes the field; false when the price was refused (the field stays).
    using BookFn = std::function<bool(Move)>;

    // parent: the grid's viewport, in whose coordinates the cell is given.
    TGridPriceEditor(QWidget* parent, BookFn book, std::function<void()> drop);
    ~TGridPriceEditor() override;

    // Lays the field over the cell and types what the user typed on the grid into it.
    void Open(const QRect& cell, const QString& typed);
    // Hides the field without booking anything.
    void Close();
    bool IsOpen() const { return open_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Book(Move move);

    BookFn book_;
    std::function<void()> drop_;
    bool open_ = false;
    bool booking_ = false; // a booking (with its possible warning) is under way
};

} // namespace zel
