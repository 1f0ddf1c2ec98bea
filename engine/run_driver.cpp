#include "engine/toran_moments.h"

// The spin loop has not arrived yet: no moments can be calculated.
int ToranMoments::run(const RunRequest& request, int* numRecordsReturned) {
    (void)request;
    (void)numRecordsReturned;
    return -22;
}
