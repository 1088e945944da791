// Inside the platform: hands a changed picture to the backend before every sleep and key wait.
#pragma once

#include "platform/backend.h"

void PresentFrame();
