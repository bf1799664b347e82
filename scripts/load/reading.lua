-- wrk script: the reading pages, each request for another name or level.
-- Argument: search, player or feed; names are those load-reading.sh stores.
local what = "search"
local names = 200000

function init(args)
  what = args[1]
  math.randomseed(os.time() + math.floor(os.clock() * 1000000))
end

function request()
  local n = math.random(0, names - 1)
  if what == "search" then
    -- "player 1234" finds that name and those that go on from it.
    return wrk.format("GET", "/search?name=player%20" .. math.floor(n / 10))
  elseif what == "player" then
    return wrk.format("GET", "/player?name=Player%20" .. n)
  end
  return wrk.format("GET", "/level/" .. math.random(1, 3) .. "/feed.atom")
end
