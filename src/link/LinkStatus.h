#pragma once
// LinkStatus: the code of the running or last exchange (1 is never used),
// as the link (uclHlif) and its transport (HlifTransport) both name it.
struct LinkStatus {
    enum StatusCode : int {
        StatusIdle = 0,
        StatusReady = 2,
        StatusMultiRead = 3,
        StatusRead = 4,
        StatusWrite = 5,
        StatusSuccess = 6,
        StatusFailure = 7,
        StatusCancelled = 8,
        StatusDumpBlock = 9,
        // The proof's marker read (ReadProofMarker): its answer is taken
        // whole and judged as a marker's, never handed to the reply parser.
        StatusProofMarker = 10,
    };
};
