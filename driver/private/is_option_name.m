function ok = is_option_name(x)
  % IS_OPTION_NAME Whether X can be an option's name: a char row or a scalar string.
  ok = (ischar(x) && size(x, 1) == 1 && ismatrix(x)) || (isa(x, 'string') && isscalar(x));
end
