#pragma once
// A report window's page is the client area inside its painted frame (a
// saved page leaves the frame out). The window's style sheet makes only
// the window white, so the client area gets the page's white of its own:
// a saved page is white where no control stands, as on the screen.

class CSkinnedDialogFrame;

namespace detect {

void MakeClientPage(CSkinnedDialogFrame* window);

} // namespace detect
