// Inside the platform: hands the frame to the backend before every sleep and key wait.
#pragma once

void PresentFrame(bool waiting);
