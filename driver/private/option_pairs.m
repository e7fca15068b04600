function [names, values] = option_pairs(caller, args, position)
  % OPTION_PAIRS The names and values of options given as an optional scalar struct, then
  % name-value pairs (the struct's fields first, so that a pair overrides a field; a name
  % given twice: the last counts). ARGS are the caller's arguments from its argument
  % POSITION on (for the messages). Raises CALLER:options for anything else; the names are
  % not tested here.
  names = {};
  values = {};
  first = 1;
  if ~isempty(args) && ~is_option_name(args{1})
    options = args{1};
    if ~isstruct(options) || ~isscalar(options)
      error([caller ':options'], ...
            'OPTIONS must be a scalar struct or name-value pairs; got %s', describe_value(options));
    end
    names = fieldnames(options).';
    values = struct2cell(options).';
    first = 2;
  end
  pairs = args(first:end);
  if mod(numel(pairs), 2) ~= 0
    error([caller ':options'], ...
          'options must come in name-value pairs; the last, %s, has no partner', ...
          describe_value(pairs{end}));
  end
  for k = 1:2:numel(pairs)
    if ~is_option_name(pairs{k})
      error([caller ':options'], 'argument %d must be an option name (a char row); got %s', ...
            position + first + k - 2, describe_value(pairs{k}));
    end
  end
  names = [names, cellfun(@char, pairs(1:2:end), 'UniformOutput', false)];
  values = [values, pairs(2:2:end)];
end
