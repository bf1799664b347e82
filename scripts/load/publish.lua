-- wrk script: every request publishes a new, distinct result, encoded as the
-- game encodes it. Arguments: mask, starting value, product code, and optionally
-- a tag that keeps the names of separate runs apart and a level (else 1 to 3 in turn),
-- then a score and a game's record that ends with it at that level: every result
-- then claims that score and carries the record (&g=), under a name of its own.
local mask, start, code, tag, level = 0, 0, "xxx", "load", nil
local gameScore, gameRecord = nil, nil
local counter = 0
local threads = 0

function setup(thread)
  threads = threads + 1
  thread:set("tid", threads)
end

function init(args)
  mask = tonumber(args[1])
  start = tonumber(args[2])
  code = args[3]
  tag = args[4] or tag
  level = tonumber(args[5])
  gameScore = tonumber(args[6])
  gameRecord = args[7]
end

local function crypto(s)
  local s1, s2 = 0, 0
  for i = 1, #s do
    local c = s:byte(i)
    s1 = (s1 + c) % 256
    s2 = (s2 + bit.bxor(c, mask)) % 256
  end
  local out = {}
  local previous = start
  local function put(c)
    out[#out + 1] = string.format("%03d", bit.bxor(c, previous))
    previous = c
  end
  put(s1)
  put(s2)
  for i = 1, #s do put(s:byte(i)) end
  return table.concat(out)
end

function request()
  counter = counter + 1
  local payload = string.format("%d\t%d\t%s %d-%d\t%s\texe",
    gameScore or (counter * 7919) % 1000003, level or counter % 3 + 1, tag, tid, counter, code)
  local target = "/cgi-bin/gameres.pl?e=" .. crypto(payload)
  if gameRecord then target = target .. "&g=" .. gameRecord end
  return wrk.format("GET", target)
end
