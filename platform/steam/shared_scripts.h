// The scripts the shared platform runs on its server. Each runs with the rights of the player
// who calls it, so a script can read every key but write only the caller's own: the key layout
// (shared_scripts.cpp) is what makes the server, not the client, decide who wrote what.
#pragma once

enum class SharedScript {
    Claim,          // name, candidate id, persona → the id the name has on this server, "" when taken
    Enter,          // name, lobby, limit ("" to join), joined ("" for now), "fresh"|"again" → {1, entry id, joined, state} | {0}
    Leave,          // name, lobby
    Data,           // name, lobby, D (lobby data) | M (member data), key, value → 1 | 0 (not a member)
    Chat,           // name, lobby, bytes → 1 | 0
    Takeover,       // name, lobby, holder of the record to copy
    Invite,         // name, lobby
    Read,           // budget, count, entry limit, then (writer, suffix, start: an XRANGE start, or "~<ms>"
                    // for the last ms of the server's time) each → {writer, suffix, id, more, entries}
    LobbyState,     // lobby → state
    LobbyList,      // → lobby ids with a member in them
    Alive,          // names → 1 | 0 each
    BoardUpload,    // name, board, score, force (1|0), details → 1 changed | 0 kept
    BoardRank,      // board, mode (g|a|f), first, last, name → {first rank, {id, score, details, file} ...}
    BoardAttach,    // name, board, file (16 hex digits) → 1 | 0 (no entry)
    Share,          // name, cloud file name → snapshot number (8 hex digits) | ""
    Fetch,          // owner id (16 hex digits), snapshot number → bytes | false
    Count
};

const char* SharedScriptText(SharedScript script);
