/*
 * Both link interfaces get their virtual destructors defined out of line.
 */
#include "download/LinkOperations.h"

LinkOperations::~LinkOperations() = default;
LinkEventListener::~LinkEventListener() = default;
