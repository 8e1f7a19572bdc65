/*
 * Keeps the detail pane and the empty-content view together; a disconnection ends storing and
 * hides boards.
 */
#include "library/DetailViewPane.h"

DetailViewPane::DetailViewPane (DetailViewOptions options)
    : detailView (std::move (options))
{
}

DetailViewPane::~DetailViewPane() = default;

void DetailViewPane::resetAfterDisconnection()
{
    detailView.getSonoplateView().disableStore();
    detailView.getBoardView().setVisible (false);
}
