function check_integer_units(caller, kind, levels, sigma)
  % CHECK_INTEGER_UNITS Refuses LEVELS or a SIGMA that cannot be meant in the units of
  % [0, 1] when the image is of the integer class KIND, which the helpers map onto [0, 1]
  % (uint8 divided by 255): a level outside [0, 1] or a SIGMA above 1 (the whole range)
  % can only have been meant in grey levels, and would give every pixel one label or
  % weights that ignore the contrast. Levels of an integer class are in grey levels and pass (the
  % caller maps them like the image). LEVELS or SIGMA [] is not tested. Raises
  % CALLER:levels or CALLER:sigma, naming the units and the fix.
  if ~any(strcmp(kind, {'uint8', 'uint16', 'uint32', 'uint64', 'int8', 'int16', 'int32', 'int64'}))
    return;
  end
  article = 'a';
  if kind(1) == 'i'
    article = 'an';
  end
  least = double(intmin(kind));
  range = double(intmax(kind)) - least;
  if least == 0
    units = sprintf('its grey levels divided by %d', range);
    fix = sprintf('LEVELS / %d', range);
  else
    units = sprintf('its grey levels from %d (0) to %d (1)', least, double(intmax(kind)));
    fix = sprintf('(LEVELS + %d) / %d', -least, range);
  end
  if ~isempty(levels) && ~isinteger(levels)
    bad = find(levels < 0 | levels > 1, 1);
    if ~isempty(bad)
      [a, c] = ind2sub(size(levels), bad);
      error([caller ':levels'], ...
            ['LEVELS must be in [0, 1] for %s %s IMG, which is read as %s; got LEVELS(%d,%d) ' ...
             '= %g: pass %s, or the levels in grey levels as %s(LEVELS)'], ...
            article, kind, units, a, c, levels(bad), fix, kind);
    end
  end
  if ~isempty(sigma) && sigma > 1
    error([caller ':sigma'], ...
          ['SIGMA must be at most 1 for %s %s IMG, which is read as %s (1 is the whole ' ...
           'range); got %g: for %g grey levels pass %g / %d = %.4g'], ...
          article, kind, units, sigma, sigma, sigma, range, sigma / range);
  end
end
