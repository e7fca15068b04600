function x = pixel_values(x)
  % PIXEL_VALUES Pixel values (an image or levels) as doubles in the units of [0, 1]: an
  % integer class mapped as im2double maps it, its least value to 0 and its greatest to 1
  % (uint8 divided by 255, uint16 by 65535, int16 as (x + 32768) / 65535); a double,
  % single or logical array converted to double as it is.
  if isinteger(x)
    least = double(intmin(class(x)));
    x = (double(x) - least) / (double(intmax(class(x))) - least);
  else
    x = double(x);
  end
end
