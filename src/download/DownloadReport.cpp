#include "download/DownloadReport.h"

DownloadReport::~DownloadReport() = default;
