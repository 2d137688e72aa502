#pragma once

class QAbstractButton;

namespace platform {

// Return and Enter click the button while it has the focus, as Space does.
// The click comes when the key goes down, as a dialog's default button's
// does, so that the Return which closes a message box never presses the
// button behind the box once it is gone.
void clickOnReturnKey(QAbstractButton& button);

} // namespace platform
