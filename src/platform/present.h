// Inside the platform: hands a changed frame to the backend before every sleep and key wait.
#pragma once

void PresentFrame();
