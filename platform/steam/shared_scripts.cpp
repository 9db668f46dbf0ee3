// The shared platform's key layout. Every player logs in as a server user of its own, whose
// rights are to read every key and to write only the keys under "p:<its name>:", plus two
// shared tables it can only add to. Platform ids and lobby ids are written as 16 hex digits.
//
//   players                  set: every player's name (each adds itself; nobody removes one)
//   ids                      hash: platform id → name, each field written once (HSETNX only)
//   p:<n>:id                 the player's platform id; it counts only while ids agrees
//   p:<n>:persona            the name the player shows
//   p:<n>:alive              present while the player's game runs (10 s, renewed every 2 s)
//   p:<n>:lobbyseq           how many lobbies the player has made
//   p:<n>:lobbies            set: the lobbies the player is in
//   p:<n>:member:<L>         hash: j (joined, server µs), m:<key> member data; being a member of L
//   p:<n>:lobby:<L>          hash: limit, heir, d:<key> lobby data; counts while <n> owns L
//   p:<n>:log:<L>            stream: what the player did in L: J joined, Q left, D lobby data
//                            (n key, v value), M member data, C chat (b bytes)
//   p:<n>:invites            stream: invitations (l lobby)
//   p:<n>:stats              hash: i:<stat>, f:<stat>
//   p:<n>:board:<b>          hash: s score, t server µs of the score, d details, f attached file
//   p:<n>:cloud:<file>       a cloud file
//   p:<n>:ugcseq, p:<n>:ugc:<k>   shared snapshots; the handle is the owner's account << 32 | k
//
// A lobby's id holds its creator's account number, so everybody finds the creator's record.
// The owner is the creator while it is in the lobby, then the heir each owner names in its
// record (its earliest other member), so nobody can make itself the owner of another's lobby.
// Pub/sub carries hints ("<writer>" on lobby:<L>, "I|<writer>" on ev:<name>): a hint tells a game
// which stream to read, and a forged one finds nothing new. Peer packets travel on
// from:<sender>:to:<receiver>:<channel>, where only the sender may publish (and the receiver,
// to itself), so the channel names who sent them.
#include "platform/steam/shared_scripts.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// Functions the scripts share; each script is this prelude and its own body.
const char* const kPrelude = R"(
local function key(name, rest) return 'p:' .. name .. ':' .. rest end
-- Another player's key may hold anything its owner put there: a read that fails reads as absent.
local function try(...)
  local answer = redis.pcall(...)
  if type(answer) == 'table' and answer.err then return false end
  return answer
end
local function verified(name)
  local id = try('GET', key(name, 'id'))
  if id and redis.call('HGET', 'ids', id) == name then return id end
  return false
end
local function now()
  local t = redis.call('TIME')
  return t[1] .. string.format('%06d', tonumber(t[2]))
end
local function present(name, L)
  return redis.call('EXISTS', key(name, 'member:' .. L)) == 1 and redis.call('EXISTS', key(name, 'alive')) == 1
end
local function earlier(a, b)
  if #a ~= #b then return #a < #b end
  return a < b
end
-- Entries carry the server's microseconds, so entries of different players sort in the order
-- the server took them.
local function log(name, L, ...)
  local k = key(name, 'log:' .. L)
  local id = redis.pcall('XADD', k, 'MAXLEN', '~', '256', now() .. '-*', ...)
  if type(id) == 'table' and id.err then
    local last = redis.call('XREVRANGE', k, '+', '-', 'COUNT', 1)[1][1]
    id = redis.call('XADD', k, 'MAXLEN', '~', '256', string.match(last, '^(%d+)') .. '-*', ...)
  end
  redis.call('PUBLISH', 'lobby:' .. L, name)
  return id
end
-- The fields of a record that start with prefix, without it; a key or value longer than any
-- the game writes is left out.
local function prefixed(fields, prefix)
  local out = {}
  if not fields then return out end
  for i = 1, #fields, 2 do
    if string.sub(fields[i], 1, #prefix) == prefix and #fields[i] <= 256 and #fields[i + 1] <= 8192 then
      table.insert(out, string.sub(fields[i], #prefix + 1))
      table.insert(out, fields[i + 1])
    end
  end
  return out
end
local function state(L)
  local members, isMember = {}, {}
  for _, name in ipairs(redis.call('SMEMBERS', 'players')) do
    if present(name, L) then
      local id = verified(name)
      if id then
        local j = try('HGET', key(name, 'member:' .. L), 'j')
        if not j or #j > 20 then j = '0' end
        table.insert(members, {name, id, j})
        isMember[name] = true
      end
    end
  end
  table.sort(members, function(a, b)
    if a[3] ~= b[3] then return earlier(a[3], b[3]) end
    return a[1] < b[1]
  end)
  local creatorId = '01100001' .. string.sub(L, 9, 16)
  local cand = redis.call('HGET', 'ids', creatorId)
  if cand and verified(cand) ~= creatorId then cand = false end
  local owner, holder, visited = false, false, {}
  for hop = 1, 8 do
    if not cand or visited[cand] then break end
    visited[cand] = true
    if redis.call('EXISTS', key(cand, 'lobby:' .. L)) == 1 then holder = cand end
    if isMember[cand] then owner = cand break end
    cand = try('HGET', key(cand, 'lobby:' .. L), 'heir')
  end
  if not owner and #members > 0 then owner = members[1][1] end
  if owner and redis.call('EXISTS', key(owner, 'lobby:' .. L)) == 1 then holder = owner end
  local record = holder and try('HGETALL', key(holder, 'lobby:' .. L)) or {}
  local limit = '0'
  for i = 1, #record, 2 do if record[i] == 'limit' and #record[i + 1] <= 4 then limit = record[i + 1] end end
  local listed = {}
  for _, m in ipairs(members) do
    local last = try('XREVRANGE', key(m[1], 'log:' .. L), '+', '-', 'COUNT', 1)
    local lastId = last and last[1] and last[1][1] or '0'
    local data = prefixed(try('HGETALL', key(m[1], 'member:' .. L)), 'm:')
    table.insert(listed, {m[1], m[2], m[3], lastId, data})
  end
  return {owner or '', holder or '', limit, prefixed(record, 'd:'), listed}
end
)";

const char* const kClaim = R"(
local me, candidate = ARGV[1], ARGV[2]
local id = verified(me)
if not id then
  redis.call('HSETNX', 'ids', candidate, me)
  if redis.call('HGET', 'ids', candidate) ~= me then return '' end
  redis.call('SET', key(me, 'id'), candidate)
  id = candidate
end
redis.call('SET', key(me, 'persona'), ARGV[3])
redis.call('SADD', 'players', me)
redis.call('SET', key(me, 'alive'), '1', 'PX', '10000')
return id
)";

const char* const kEnter = R"(
local me, L, limit, joined, mode = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5]
local rec = key(me, 'lobby:' .. L)
if mode == 'fresh' and limit ~= '' then
  redis.call('DEL', rec)
  redis.call('HSET', rec, 'limit', limit, 'heir', '')
elseif mode == 'fresh' then
  local s = state(L)
  if #s[5] == 0 then return {0} end
  local inside = false
  for _, m in ipairs(s[5]) do if m[1] == me then inside = true end end
  if not inside and #s[5] >= (tonumber(s[3]) or 0) then return {0} end
end
if joined == '' then joined = now() end
redis.call('HSET', key(me, 'member:' .. L), 'j', joined)
redis.call('SADD', key(me, 'lobbies'), L)
if mode == 'fresh' then redis.call('DEL', key(me, 'log:' .. L)) end
local entry = log(me, L, 'k', 'J', 'j', joined)
return {1, entry, joined, state(L)}
)";

const char* const kLeave = R"(
local me, L = ARGV[1], ARGV[2]
if redis.call('DEL', key(me, 'member:' .. L)) == 0 then return 0 end
redis.call('SREM', key(me, 'lobbies'), L)
log(me, L, 'k', 'Q')
redis.call('PEXPIRE', key(me, 'log:' .. L), 60000)
redis.call('PEXPIRE', key(me, 'lobby:' .. L), 3600000)
return 1
)";

// ARGV[3] is D (lobby data, into the player's own record) or M (member data).
const char* const kData = R"(
local me, L, kind, name, value = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5]
if redis.call('EXISTS', key(me, 'member:' .. L)) == 0 then return 0 end
if kind == 'D' then
  redis.call('HSET', key(me, 'lobby:' .. L), 'd:' .. name, value)
else
  redis.call('HSET', key(me, 'member:' .. L), 'm:' .. name, value)
end
log(me, L, 'k', kind, 'n', name, 'v', value)
return 1
)";

const char* const kChat = R"(
local me, L = ARGV[1], ARGV[2]
if redis.call('EXISTS', key(me, 'member:' .. L)) == 0 then return 0 end
log(me, L, 'k', 'C', 'b', ARGV[3])
return 1
)";

const char* const kTakeover = R"(
local me, L, from = ARGV[1], ARGV[2], ARGV[3]
local mine = key(me, 'lobby:' .. L)
local fields = try('HGETALL', key(from, 'lobby:' .. L)) or {}
for i = 1, #fields, 2 do
  if fields[i] == 'limit' or string.sub(fields[i], 1, 2) == 'd:' then
    redis.call('HSETNX', mine, fields[i], fields[i + 1])
  end
end
return 1
)";

const char* const kInvite = R"(
local me = ARGV[1]
redis.call('XADD', key(me, 'invites'), 'MAXLEN', '~', '16', '*', 'l', ARGV[2])
for _, name in ipairs(redis.call('SMEMBERS', 'players')) do
  if name ~= me and redis.call('EXISTS', key(name, 'alive')) == 1 then
    redis.call('PUBLISH', 'ev:' .. name, 'I|' .. me)
  end
end
return 1
)";

// An entry larger than the limit is handed over as its id alone, so the reader moves past it
// without ever holding it; the budget caps the bytes of one answer, the rest waits ("more").
const char* const kRead = R"(
local budget, count, limit = tonumber(ARGV[1]), ARGV[2], tonumber(ARGV[3])
local out = {}
for i = 4, #ARGV - 2, 3 do
  local writer, suffix, start = ARGV[i], ARGV[i + 1], ARGV[i + 2]
  local id = verified(writer)
  local entries, more = {}, 0
  if id then
    local k = key(writer, suffix)
    if string.sub(start, 1, 1) == '~' then
      -- a stream read for the first time: its entries of the last moments only
      local t = redis.call('TIME')
      local since = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000) - (tonumber(string.sub(start, 2)) or 0)
      start = string.format('%d', since)
    end
    local got = try('XRANGE', k, start, '+', 'COUNT', count)
    got = got or {}
    for _, e in ipairs(got) do
      local size = 0
      for j = 1, #e[2] do size = size + #e[2][j] end
      if size > limit then table.insert(entries, {e[1], {}})
      elseif size > budget then more = 1 break
      else
        budget = budget - size
        table.insert(entries, e)
      end
    end
    if #got == tonumber(count) and more == 0 then more = 1 end
  end
  table.insert(out, {writer, suffix, id or '', more, entries})
end
return out
)";

const char* const kLobbyState = R"(
return state(ARGV[1])
)";

const char* const kLobbyList = R"(
local seen, out = {}, {}
for _, name in ipairs(redis.call('SMEMBERS', 'players')) do
  if redis.call('EXISTS', key(name, 'alive')) == 1 then
    local lobbies = try('SMEMBERS', key(name, 'lobbies')) or {}
    for i = 1, math.min(#lobbies, 64) do
      local L = lobbies[i]
      if not seen[L] and redis.call('EXISTS', key(name, 'member:' .. L)) == 1 then
        seen[L] = true
        table.insert(out, L)
      end
    end
  end
end
return out
)";

const char* const kAlive = R"(
local out = {}
for i = 1, #ARGV do table.insert(out, redis.call('EXISTS', key(ARGV[i], 'alive'))) end
return out
)";

const char* const kBoardUpload = R"(
local me, board, score, force, details = ARGV[1], ARGV[2], ARGV[3], ARGV[4], ARGV[5]
local k = key(me, 'board:' .. board)
local old = redis.call('HGET', k, 's')
if old and string.match(old, '^%-?%d+$') then
  local was, wanted = tonumber(old), tonumber(score)
  if force ~= '1' and wanted <= was then return 0 end
  if wanted == was then
    redis.call('HSET', k, 'd', details)
    return 1
  end
end
redis.call('HSET', k, 's', score, 't', now(), 'd', details)
return 1
)";

// Every player's own entry, ranked by score and then by who reached it first.
const char* const kBoardRank = R"(
local board, mode, first, last, me = ARGV[1], ARGV[2], tonumber(ARGV[3]), tonumber(ARGV[4]), ARGV[5]
local entries = {}
for _, name in ipairs(redis.call('SMEMBERS', 'players')) do
  local id = verified(name)
  if id then
    local v = try('HMGET', key(name, 'board:' .. board), 's', 't', 'd', 'f') or {}
    if v[1] and string.match(v[1], '^%-?%d+$') and #v[1] <= 11 then
      local details, file, at = v[3] or '', v[4] or '', v[2] or ''
      if #details > 256 then details = '' end
      if #file ~= 16 then file = '' end
      if #at > 20 then at = '' end
      table.insert(entries, {id, v[1], details, file, at, name})
    end
  end
end
table.sort(entries, function(a, b)
  local x, y = tonumber(a[2]), tonumber(b[2])
  if x ~= y then return x > y end
  if a[5] ~= b[5] then return earlier(a[5], b[5]) end
  return a[1] < b[1]
end)
local from, to = 1, #entries
if mode == 'g' then
  from, to = math.max(first, 1), last
elseif mode == 'a' then
  local rank = false
  for i, e in ipairs(entries) do if e[6] == me then rank = i end end
  if not rank then return {1, {}} end
  from, to = math.max(rank + first, 1), rank + last
end
local out = {}
for i = from, math.min(to, #entries) do
  local e = entries[i]
  table.insert(out, {e[1], e[2], e[3], e[4]})
end
return {from, out}
)";

const char* const kBoardAttach = R"(
local me, board, file = ARGV[1], ARGV[2], ARGV[3]
local k = key(me, 'board:' .. board)
if redis.call('EXISTS', k) == 0 then return 0 end
local old = redis.call('HGET', k, 'f')
redis.call('HSET', k, 'f', file)
if not old or old == file or #old ~= 16 then return 1 end
for b = 1, 16 do
  if redis.call('HGET', key(me, 'board:' .. b), 'f') == old then return 1 end
end
redis.call('DEL', key(me, 'ugc:' .. string.sub(old, 9, 16)))
return 1
)";

const char* const kShare = R"(
local me = ARGV[1]
local bytes = redis.call('GET', key(me, 'cloud:' .. ARGV[2]))
if not bytes then return '' end
local n = string.format('%08x', redis.call('INCR', key(me, 'ugcseq')) % 4294967296)
redis.call('SET', key(me, 'ugc:' .. n), bytes)
return n
)";

const char* const kFetch = R"(
local name = redis.call('HGET', 'ids', ARGV[1])
if not name or verified(name) ~= ARGV[1] then return false end
return try('GET', key(name, 'ugc:' .. ARGV[2]))
)";

const char* const kBodies[] = {kClaim, kEnter,      kLeave,      kData,        kChat,  kTakeover, kInvite, kRead,
                               kLobbyState, kLobbyList, kAlive, kBoardUpload, kBoardRank, kBoardAttach, kShare, kFetch};
static_assert(std::size(kBodies) == static_cast<size_t>(SharedScript::Count));

} // namespace

const char* SharedScriptText(SharedScript script)
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> all;
        for (const char* body : kBodies)
            all.push_back(std::string(kPrelude) + body);
        return all;
    }();
    return texts[static_cast<size_t>(script)].c_str();
}
