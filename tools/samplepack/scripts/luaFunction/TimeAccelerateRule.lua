-- The sample pack's time-acceleration rule: the speed-up of a running line
-- costs one unit per started minute left (at least one).
function __time_accelerate_execute(kind, secondsLeft, default)
  if secondsLeft <= 0 then return 0, 1 end
  return 0, math.ceil(secondsLeft / 60)
end
