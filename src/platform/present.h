// Inside the platform: hands a changed picture to the backend before every sleep and key wait.
#pragma once

#include "platform/backend.h"

void PresentFrame();
// What the platform shows: the graphics screen, or after CloseGraph the text screen (when
// there is a console font to draw it with).
Picture ShownPicture();
