#pragma once
// Resource ids of the progress dialog that shows while a stream file is indexed.

#define IDD_PROCESSING 1035
// The progress bar carries the same number as its template.
#define IDC_PROCESSING_PROGRESS 1035
